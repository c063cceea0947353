#pragma once

#include "liveclients.h"

#include <QString>
#include <memory>

class LiveFeed;
class RaceChanges;

// The program's live page turned on at a free port, with `count` phones on its event stream that have
// all had their first event; none and the page left off for 0. The benchmark ends if that fails.
std::unique_ptr<LiveClients> phonesFollowing(LiveFeed& feed, int count);
// After the measurement: one more change, whether every phone has it, and what they received; a line
// to print.
QString phonesReport(LiveClients& clients, RaceChanges& changes);
// One turn of the interface thread's event loop, for waiting on the phones meanwhile.
void turnEventLoop();

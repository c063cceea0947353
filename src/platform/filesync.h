#pragma once

// Writes an open file's data to the disk before it returns. False when the disk did not take it (an
// I/O error, or no room on a file system that allocates only now): the file can't be trusted then.
bool SyncFile(int descriptor);

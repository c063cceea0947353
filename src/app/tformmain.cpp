/*
 * Builds the main race window around a RaceSession: it lays out the header, the timing area, a
 * notice line, the protocol strip and the grid, then wires commands, the start list, the light
 * barriers and the session's signals to them. The session is the single source of race state, and
 * the window redraws from its signals. The order in the constructor matters. m_dialogs is replaced
 * by the run-safe wrapper before the export, file and start-list commands take it. The live feed
 * exists before FormCreate applies settings to it. The settings dialog and the audience feed come
 * last, which is why showLiveAddress and RefreshDisplays test for them.
 */
#include "tformmain.h"

#include "audiencefeed.h"
#include "display/audiencedisplays.h"
#include "display/tformmonitor2.h"
#include "headerstrip.h"
#include "livecodebutton.h"
#include "livefeed.h"
#include "platform/terminationrequest.h"
#include "protocol/protocolgrid.h"
#include "protocolfilecommands.h"
#include "protocolstrip.h"
#include "racecommandpassage.h"
#include "runsafedialogs.h"
#include "startlist/startlistcommands.h"
#include "startlist/startnumberbox.h"
#include "storage/exportcommands.h"
#include "tcfgdialog.h"
#include "timing/barrierleds.h"
#include "timing/clockpanel.h"
#include "timing/commandbutton.h"
#include "timing/led.h"
#include "timing/racecolours.h"
#include "timingarea.h"
#include "ui/dialogrun.h"
#include "ui/widgetstyle.h"
#include "widgetdialogs.h"
#include "windowfit.h"
#include "windowplacement.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ProtocolColumn;

// The window makes its own widget dialogs only when the environment brings none, and m_dialogs
// points at whichever is in use.
TFormMain::TFormMain(const ProgramEnvironment& environment, QWidget* parent)
    : QMainWindow(parent)
    , m_files(environment.files)
    , m_settingsStore(m_files.settingsFile)
    , m_ownDialogs(environment.dialogs ? nullptr : std::make_unique<WidgetDialogs>(this))
    , m_dialogs(environment.dialogs ? environment.dialogs : m_ownDialogs.get())
    , m_session({environment.ticks, environment.ports, m_files, environment.bootIdFile})
{
    // The backup is read while the window is built.
    m_session.readBackupAhead();
    setObjectName(QStringLiteral("FormMain"));
    m_fit = new WindowFit(this, {RaceSettings::MinimumWidth, RaceSettings::MinimumHeight},
                          {RaceSettings::MinimumWidth, RaceSettings::LeastHeight});
    // The window starts at the minimum size; applySettings later moves and sizes it from the
    // stored settings.
    resize(minimumSize());

    // These five race commands must exist before buildWindow, because TimingArea is built from
    // m_commands.
    m_commands = {
        addCommand(QStringLiteral("mTimer"), QStringLiteral("Timer"), Qt::Key_F4),
        addCommand(QStringLiteral("mStart"), QStringLiteral("Start"), Qt::Key_F5),
        addCommand(QStringLiteral("mStop"), QStringLiteral("Stop"), Qt::Key_F9),
        addCommand(QStringLiteral("mReset"), QStringLiteral("0,00"), QKeySequence(Qt::ALT | Qt::Key_0)),
        addCommand(QStringLiteral("mElimineren"), QStringLiteral("Elimineren"), Qt::Key_F11)};
    // The help action is not kept; connectCommands finds it again by its object name "mHelp".
    addCommand(QStringLiteral("mHelp"), QStringLiteral("Help"), Qt::Key_F1);
    m_config =
        addCommand(QStringLiteral("mConfig"), QStringLiteral("Config"), QKeySequence(Qt::ALT | Qt::Key_E));
    buildWindow();
    // This swaps m_dialogs for the run-safe wrapper, so every object given *m_dialogs after this
    // line reports through that wrapper.
    holdBackMessagesDuringRuns();
    // The title and the backup folder are read through lambdas when an export runs, not when it is
    // created, so later edits of the title line count.
    m_exports = new ExportCommands(m_session.protocol(), *m_dialogs, m_files,
                                   {[this] { return m_timing->eZeile->text(); },
                                    [this] { return QFileInfo(m_session.backupPath()).absolutePath(); }},
                                   this);
    // The file commands take the exports, so they must be created after m_exports.
    m_fileCommands = new ProtocolFileCommands(m_session, *m_dialogs, m_files, m_settings, *m_exports, this);
    // connectCommands wires buttons to m_fileCommands and m_exports, so both must exist before
    // this call.
    connectCommands();
    connectStartList();
    connectBarriers();
    connectSession();
    // The feed must exist before FormCreate, which applies the live settings to it.
    m_live = new LiveFeed(
        m_session, [this] { return m_timing->eZeile->text(); }, this);
    connect(m_live, &LiveFeed::failed, this, [this](const QString& text) { m_dialogs->showError(text); });
    // These signals can arrive before m_feed and m_cfg exist, which is why showLiveAddress checks
    // both.
    connect(m_live, &LiveFeed::servingChanged, this, &TFormMain::showLiveAddress);
    connect(&m_live->addresses(), &LiveAddressWatch::hostChanged, this, &TFormMain::showLiveAddress);
    if (environment.termination)
        connect(environment.termination, &TerminationRequest::requested, this, [this] {
            // A question of the start-up stays unanswered; the run it asks about stays for the next start.
            m_endRequested = true;
            // Any modal dialog still open is ended, so a start-up question returns at once.
            DialogRun::endAll();
            // During construction the window is only flagged; offerResume then sees m_endRequested
            // and leaves the open run alone.
            if (m_built)
                closeWithoutQuestion();
        });
    FormCreate();
    // The session has begun by now (FormCreate), so it can say whether an interrupted run is open.
    offerResume();
    // The port list is taken from what the session's barrier ports report as available.
    m_cfg = new TCfgDialog(m_session.barrierPorts().AvailablePorts(), environment.ports, this);
    createDisplays();
    // From here on a termination request closes the window directly.
    m_built = true;
}

void TFormMain::createDisplays()
{
    // Audiences get the monitor index from the settings and read the run count only when they need
    // it.
    const DisplayState state{m_settings.monitor, [this] { return m_session.protocol().runCount(); }};
    m_feed = std::make_unique<AudienceFeed>(m_session, state, [this] { return m_timing->eZeile->text(); });
    // The operator's panel shows the running clock in the audience windows' frames.
    connect(m_feed.get(), &AudienceFeed::tickShown, this,
            [this](RaceTime shownTime) { m_timing->PanelTimer->showUpper(DigitRowState::upper(shownTime)); });
    AudienceDisplays& audience = m_feed->displays();
    addActions(audience.modeActions());
    audience.shareShortcuts(actions());
    m_strip->bMon2->setToolTip(QStringLiteral("TV-Modus (Alt+1,2,3,4)"));
    // A left click and a right click on bMon2 both open the same mode menu, 8 px inside the
    // button's corner.
    const auto openModeMenu = [this] {
        m_feed->displays().modeMenu()->popup(m_strip->bMon2->mapToGlobal(QPoint(8, 8)));
    };
    connect(m_strip->bMon2, &QToolButton::clicked, this, openModeMenu);
    m_strip->bMon2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_strip->bMon2, &QWidget::customContextMenuRequested, this, openModeMenu);
    m_feed->showClock();
    RefreshDisplays();
    // Now that m_feed exists, the live address reaches the header, the audience windows and the
    // settings dialog together.
    showLiveAddress();
}

void TFormMain::showLiveAddress()
{
    const QString address = m_live->address();
    // The header button is told whether only loopback addresses are known, beside the address
    // itself.
    m_header->bLive->showAddress(address, m_live->addresses().onlyLoopback());
    if (m_feed)
        m_feed->displays().showLiveAddress(address);
    // The dialog gets the host, the feed's failure text and the configured live port, so it can
    // tell why that port is not served.
    if (m_cfg)
        m_cfg->showLiveState({m_live->addresses().host(), m_live->failure(), m_settings.livePort});
}

AudienceDisplays& TFormMain::displays()
{
    // m_feed is only set in createDisplays; calling this earlier dereferences an empty pointer.
    return m_feed->displays();
}

void TFormMain::RefreshDisplays()
{
    // Edits that finish during construction arrive here before the audience feed exists; they are
    // ignored.
    if (!m_feed)
        return;
    // The runner as typed so far is the one the audience sees.
    m_session.setRunner(currentEntry());
    m_feed->refresh();
    // The live page gets the same refresh as the audience windows.
    m_live->publish();
}

void TFormMain::FormCreate()
{
    m_sound.setFile(m_files.soundFile());
    // The version shown in the title is this literal, set after the application name.
    setWindowTitle(QCoreApplication::applicationName() + QStringLiteral(" 4.6"));
    // The tooltip shows the handicap format with the locale's decimal point, e.g. "XXX,xx" where
    // the separator is a comma.
    m_timing->eZeit->setToolTip(QStringLiteral("XXX") + QLocale().decimalPoint() + QStringLiteral("xx"));
    // Settings are read, applied to the window, then handed to the session and the live feed, in
    // that order.
    m_settings = m_settingsStore.read();
    applySettings();
    m_session.begin(m_settings);
    m_live->apply(m_settings.liveOn, m_settings.livePort);
    // The countdown button shows only when a countdown length is set.
    m_timing->bTimer->setVisible(m_session.clock().countdownLength() > 0);
    updateCommandStates();
    m_grid->selectRow(0);
    ApplyCountdownColour();
    // Row 1 is the lower digit row, which starts with the protocol's best time.
    ShowTime(1, m_session.protocol().BestTime());

    m_timerDate.setInterval(5000);
    connect(&m_timerDate, &QTimer::timeout, this, &TFormMain::TimerDateTimer);
    // The first tick runs at once, so the date shows without waiting the 5 s interval.
    TimerDateTimer();
    m_timerDate.start();
    FormResize();
    UpdateProtocolCommands();
    m_header->bCFG->setFocus();
}

void TFormMain::offerResume()
{
    // There are three cases: no offer does nothing, a message is only shown, and a question
    // decides whether the open run resumes.
    const std::optional<RaceSession::OpenRunOffer> offer = m_session.openRunOffer();
    if (!offer)
        return;
    if (!offer->message.isEmpty()) {
        m_dialogs->showInformation(offer->message);
        return;
    }
    const bool goOn = m_dialogs->askYesNo(offer->question);
    // If termination was asked while the question was up, the run is neither resumed nor dropped.
    if (!m_endRequested)
        m_session.resumeOpenRun(goOn);
}

void TFormMain::applySettings()
{
    std::optional<QPoint> storedPosition;
    // A position is used when either coordinate is stored; a missing one keeps the current one,
    // e.g. left 100 with no top gives (100, y()).
    if (m_settings.left || m_settings.top)
        storedPosition = QPoint(m_settings.left.value_or(x()), m_settings.top.value_or(y()));
    // WindowPlacement fits the stored position and size onto the screens, with the minimum size
    // and the window frame taken into account.
    const WindowPlacement placement = WindowPlacement::onScreens(
        storedPosition, {m_settings.width, m_settings.height}, minimumSize(), m_fit->frame());
    if (placement.position)
        move(*placement.position);
    resize(placement.size);
    m_sound.setEnabled(m_settings.sound);
    // A stored monitor index past the last screen falls back to 0: with 2 screens, index 2 is
    // greater than 1 and becomes 0.
    const auto monitors = static_cast<int>(QGuiApplication::screens().size());
    if (m_settings.monitor > monitors - 1)
        m_settings.monitor = 0;
    // The TV button is usable only when there is a second screen.
    m_strip->bMon2->setEnabled(monitors > 1);
    m_timing->eZeile->setText(m_settings.zeile);
}

RaceSettings TFormMain::currentSettings() const
{
    RaceSettings current = m_settings;
    // The position is the frame's top-left, while the size is the inner one, matching what
    // applySettings takes back.
    current.left = frameGeometry().x();
    current.top = frameGeometry().y();
    current.width = width();
    current.height = height();
    current.zeile = m_timing->eZeile->text();
    // The session adds its own part of the settings to the window's.
    return m_session.settingsNow(current);
}

TFormMain::~TFormMain()
{
    // Closing a window that still shows takes the focus from its field, whose leaving would refresh
    // the displays of a main window that is half gone.
    for (QObject* field :
         std::initializer_list<QObject*>{m_timing->eZeile, m_timing->eName, m_timing->eVerein,
                                         m_timing->eZeit, m_timing->cbStartN->lineEdit()})
        field->disconnect(this);
    // Nor may the start number, left so, take a runner from the race that is gone.
    disconnect(m_timing->cbStartN, &StartNumberBox::numberTyped, nullptr, nullptr);
}

QAction* TFormMain::addCommand(const QString& name, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // Window-wide shortcuts work from any widget of this window.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
}

void TFormMain::buildWindow()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header = new HeaderStrip(central);
    m_timing = new TimingArea(m_commands, central);
    m_strip = new ProtocolStrip(central);
    // The grid shows the protocol's table directly.
    m_grid = new ProtocolGrid(&m_session.protocol().table(), central);
    m_noticeLine = new QLabel(central);
    layout->addWidget(m_header);
    layout->addWidget(m_timing);
    layout->addWidget(m_noticeLine);
    layout->addWidget(m_strip);
    // Only the grid stretches, so any extra height goes to the protocol.
    layout->addWidget(m_grid, 1);
    setCentralWidget(central);

    m_deleteRow = new QAction(QStringLiteral("Zeile entfernen"), m_grid);
    m_deleteRow->setObjectName(QStringLiteral("Zeileentfernen1"));
    m_deleteRow->setShortcut(Qt::Key_Delete);
    // Delete removes a row only while the grid or a child of it has focus, so Delete in a text
    // field stays an edit.
    m_deleteRow->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_markFallen = new QAction(QStringLiteral("Läufer gestürzt"), m_grid);
    m_markFallen->setObjectName(QStringLiteral("LauferElimineren1"));
    m_grid->addAction(m_deleteRow);
    m_grid->addAction(m_markFallen);
}

void TFormMain::holdBackMessagesDuringRuns()
{
    m_noticeLine->setObjectName(QStringLiteral("lNotice"));
    m_noticeLine->setTextFormat(Qt::PlainText);
    m_noticeLine->setFocusPolicy(Qt::NoFocus);
    m_noticeLine->setContentsMargins(8, 2, 8, 2);
    m_noticeLine->setFont(arialFont(15, true));
    fillBackground(m_noticeLine, RaceColours::StopRed, RaceColours::White);
    m_noticeLine->hide();
    // The wrapper gets the notice line and a test that holds while the clock counts down or runs
    // and the window is not shut down.
    m_runSafeDialogs = std::make_unique<RunSafeDialogs>(*m_dialogs, *m_noticeLine, [this] {
        const ClockState state = m_session.clock().state();
        return !m_shutDown && (state == ClockState::Countdown || state == ClockState::Running);
    });
    // The wrapper wraps the earlier dialogs object, which must stay alive as long as the wrapper
    // does.
    m_dialogs = m_runSafeDialogs.get();
}

void TFormMain::connectCommands()
{
    // The passage is parented to the window and works on every CommandButton in the timing area.
    new RaceCommandPassage(m_timing->findChildren<CommandButton*>(), this);
    connect(m_commands.mTimer, &QAction::triggered, this, &TFormMain::bTimerClick);
    connect(m_commands.mStart, &QAction::triggered, this, [this] { mStartClick(); });
    connect(m_commands.mStop, &QAction::triggered, this, [this] { mStopClick(); });
    connect(m_commands.mReset, &QAction::triggered, this, &TFormMain::mResetClick);
    connect(m_commands.mElimineren, &QAction::triggered, this, &TFormMain::bEliminerenClick);
    connect(m_markFallen, &QAction::triggered, this, &TFormMain::LauferElimineren1Click);
    connect(m_deleteRow, &QAction::triggered, this, &TFormMain::Zeileentfernen1Click);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &TFormMain::SortGrid1DblClick);
    connect(findChild<QAction*>(QStringLiteral("mHelp")), &QAction::triggered, this, &TFormMain::bHelpClick);
    connect(m_header->bHelp, &QToolButton::clicked, this, &TFormMain::bHelpClick);
    connect(m_header->bInfo, &QToolButton::clicked, this, &TFormMain::bInfoClick);
    connect(m_header->bCFG, &QToolButton::clicked, this, &TFormMain::bCFGClick);
    connect(m_config, &QAction::triggered, this, &TFormMain::bCFGClick);
    connect(m_header, &HeaderStrip::wordmarkClicked, this, &TFormMain::ImageDEClick);
    connect(m_strip->sbSave, &QToolButton::clicked, m_fileCommands, &ProtocolFileCommands::sbSaveClick);
    connect(m_strip->sbLoad, &QToolButton::clicked, m_fileCommands, &ProtocolFileCommands::sbLoadClick);
    connect(m_strip->sbCLS, &QToolButton::clicked, m_fileCommands, &ProtocolFileCommands::sbCLSClick);
    connect(m_strip->sbExcel, &QToolButton::clicked, m_exports, &ExportCommands::sbExcelClick);
    connect(m_strip->sbWord, &QToolButton::clicked, m_exports, &ExportCommands::sbWordClick);
    // HTML and Print share one export and differ only in what is done with the page.
    connect(m_strip->sbHTML, &QToolButton::clicked, m_exports,
            [this] { m_exports->sbHTMLClick(ExportCommands::OpenPage); });
    connect(m_strip->sbPrint, &QToolButton::clicked, m_exports,
            [this] { m_exports->sbHTMLClick(ExportCommands::PrintPage); });
    QAction* undo =
        addCommand(QStringLiteral("mUndo"), QStringLiteral("Rückgängig"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = addCommand(QStringLiteral("mRedo"), QStringLiteral("Wiederholen"), QKeySequence());
    // Redo has two shortcuts, so they are set here over the empty one given to addCommand.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(undo, &QAction::triggered, this, [this] {
        if (m_session.undo())
            m_runSafeDialogs->clearNotice(); // what it told of is taken back
    });
    // Unlike undo, redo leaves the notice as it is.
    connect(redo, &QAction::triggered, this, [this] { m_session.redo(); });
    // Leaving the title, the name or the start number shows them to the audience.
    connect(m_timing->eZeile, &QLineEdit::editingFinished, this, &TFormMain::eZeileExit);
    connect(m_timing->eName, &QLineEdit::editingFinished, this, &TFormMain::eZeileExit);
    connect(m_timing->cbStartN->lineEdit(), &QLineEdit::editingFinished, this, &TFormMain::eZeileExit);
    // Club and handicap reach no audience, but a run on takes them at once (its tape notes them).
    for (QLineEdit* field : {m_timing->eVerein, m_timing->eZeit})
        connect(field, &QLineEdit::editingFinished, this, [this] { m_session.setRunner(currentEntry()); });
}

void TFormMain::connectStartList()
{
    // The start list works on the number box, the two step buttons and the base label.
    const StartListControls controls{m_timing->cbStartN, m_timing->sb1m, m_timing->sb1p, m_timing->LabelBase};
    m_startList = new StartListCommands(
        controls,
        {[this](const QString& path) { return m_session.readStartList(path); },
         [this](const QString& path, const StartListSheet& sheet) { m_session.takeStartList(path, sheet); },
         [this](int index) { m_session.stepTo(index); },
         [this](const QString& number) { m_session.takeStartNumber(number); }},
        *m_dialogs, m_files.programDir, m_fileCommands->fileKinds().text, this);
    connect(m_timing->bDB, &QToolButton::clicked, m_startList, &StartListCommands::bDBClick);
    connect(&m_session, &RaceSession::startListChanged, this,
            [this](bool newList) { m_startList->show(m_session.startList(), newList); });
    // The chosen runner's earlier result is highlighted.
    connect(&m_session, &RaceSession::runnerChosen, this, [this] {
        // The search is in the Nr column by start number; when no row matches, -1 leaves the
        // selection as it was.
        const int row = m_session.protocol().table().findRow(Nr, m_session.runner().startNumber);
        if (row >= 0)
            m_grid->selectRow(row);
    });
}

void TFormMain::connectSession()
{
    // The session pulls the typed runner and the grid's current row through these when it needs
    // them.
    m_session.setRunnerSource([this] { return currentEntry(); });
    m_session.setSelectedRowSource([this] { return m_grid->currentRow(); });
    connect(&m_session, &RaceSession::clockChanged, this, &TFormMain::onClockChanged);
    connect(&m_session, &RaceSession::rowRecorded, this, &TFormMain::onRowRecorded);
    connect(&m_session, &RaceSession::protocolChanged, this, &TFormMain::onProtocolChanged);
    connect(&m_session, &RaceSession::runnerChanged, this, &TFormMain::showRunner);
    connect(&m_session, &RaceSession::failed, this,
            [this](const QString& text) { m_dialogs->showError(text); });
    connect(&m_session, &RaceSession::informed, this,
            [this](const QString& text) { m_dialogs->showInformation(text); });
    connect(&m_session, &RaceSession::noticed, this,
            [this](const QString& text) { m_runSafeDialogs->showNotice(text); });
    const RaceClock& clock = m_session.clock();
    // The sound plays when the countdown ends.
    connect(&clock, &RaceClock::countdownEnded, &m_sound, &CountdownSound::PlayCountdownSound);
}

void TFormMain::showRunner()
{
    // The session's runner is written back into the four fields, the reverse of currentEntry.
    const RunnerEntry& runner = m_session.runner();
    m_timing->cbStartN->setStartNumber(runner.startNumber);
    m_timing->eName->setText(runner.name);
    m_timing->eVerein->setText(runner.club);
    m_timing->eZeit->setText(runner.handicap);
}

void TFormMain::UpdateProtocolCommands()
{
    // Commands that work on results need at least one placed row; loading stays possible on an
    // empty protocol.
    const bool places = m_session.protocol().table().hasPlaces();
    m_deleteRow->setEnabled(places);
    m_markFallen->setEnabled(places);
    m_strip->sbSave->setEnabled(places);
    m_strip->sbCLS->setEnabled(places);
    m_strip->sbLoad->setEnabled(true);
    m_strip->sbPrint->setEnabled(places);
    m_strip->sbExcel->setEnabled(places);
    m_strip->sbHTML->setEnabled(places);
    // The document is made from the template beside the program.
    m_strip->sbWord->setEnabled(places && m_exports->templateExists());
}

void TFormMain::ShowTime(int which, RaceTime time)
{
    // A missing time is shown as zero.
    if (time == NoRaceTime)
        time = 0;
    // Row 0 is the upper row, shown as the clock derives it from the time; any other value shows
    // the time on the lower row.
    if (which == 0)
        m_timing->PanelTimer->showUpper(DigitRowState::upper(m_session.clock().upperRowTime(time)));
    else
        m_timing->PanelTimer->showLower(time);
}

void TFormMain::ApplyCountdownColour()
{
    // The upper row is lit red while a countdown is armed, otherwise white, and is then reset to
    // zero.
    m_timing->PanelTimer->setUpperLitColour(m_session.clock().CountdownArmed() ? RaceColours::CountdownRed
                                                                               : RaceColours::White);
    ShowTime(0, 0);
}

void TFormMain::FormResize()
{
    // Column widths follow the number of runs.
    m_grid->applyColumnWidths(m_session.protocol().runCount());
    // Each LED is kept 12 px below the top of its button, since a resize can move the buttons.
    m_timing->Led1->move(m_timing->Led1->x(), m_timing->bSTART->y() + 12);
    m_timing->Led2->move(m_timing->Led2->x(), m_timing->bSTOP->y() + 12);
}

void TFormMain::connectBarriers()
{
    // The LEDs object is parented to the window and follows the barriers and their ports.
    new BarrierLeds(m_session.barriers(), m_session.barrierPorts(), m_timing->Led1, m_timing->Led2, this);
    // Queued: a port refused at start-up is told once the window is up.
    connect(
        &m_session.barrierPorts(), &BarrierPorts::portRefused, this,
        [this](const QString& message) { m_dialogs->showError(message); }, Qt::QueuedConnection);
}

void TFormMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TFormMain::updateCommandStates()
{
    const RaceClock& clock = m_session.clock();
    m_commands.mTimer->setEnabled(clock.canTimer());
    m_commands.mStart->setEnabled(clock.canStart());
    m_commands.mStop->setEnabled(clock.canStop());
    m_commands.mReset->setEnabled(clock.canReset());
    // Marking a fall also needs a stopped run's row.
    m_commands.mElimineren->setEnabled(clock.canMarkFallen() && m_session.stoppedRunRow() >= 0);
    // The settings button and its shortcut follow the same clock rule.
    m_header->bCFG->setEnabled(clock.canConfigure());
    m_config->setEnabled(clock.canConfigure());
}

void TFormMain::focusReadyCommand()
{
    // The ready command is the countdown button when a countdown is set, otherwise Start.
    if (m_session.clock().countdownLength() > 0)
        m_timing->bTimer->setFocus();
    else
        m_timing->bSTART->setFocus();
}

RunnerEntry TFormMain::currentEntry() const
{
    // The fields are read in RunnerEntry's order: start number text, name, club, handicap.
    return {m_timing->cbStartN->currentText(), m_timing->eName->text(), m_timing->eVerein->text(),
            m_timing->eZeit->text()};
}

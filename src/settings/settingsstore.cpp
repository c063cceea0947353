/*
 * Reads and writes the per-user settings as an INI file through QSettings. read starts from the
 * RaceSettings defaults and overlays stored values in a fixed order, stopping at the first integer
 * that is missing or unreadable, with [Live] read on its own; write stores the values in
 * valuesInWriteOrder's order, then [Live], and syncs.
 */
#include "settingsstore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <functional>

namespace {

std::optional<int> readInteger(const QSettings& file, const QString& name)
{
    // Absent and unreadable both give nullopt, which read treats alike as the point to stop.
    if (!file.contains(name))
        return std::nullopt;
    bool ok = false;
    // Reading the text and trimming it lets " 12 " read as 12, while "12px" fails.
    const int value = file.value(name).toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString readText(const QSettings& file, const QString& name)
{
    const QVariant value = file.value(name);
    // An unquoted text with commas comes back from the file as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

const QString LiveOn = QStringLiteral("Live/Ein");
const QString LivePort = QStringLiteral("Live/Port");

// A port that is no port leaves the default.
void readLive(const QSettings& file, RaceSettings& settings)
{
    // Only a stored 1 turns the page on; 0, any other number or no value leaves it off.
    settings.liveOn = readInteger(file, LiveOn).value_or(0) == 1;
    const int port = readInteger(file, LivePort).value_or(RaceSettings::DefaultLivePort);
    // A port outside 1 to 65535 falls back too: 0 or 70000 give 8080.
    settings.livePort = port >= 1 && port <= 65535 ? port : RaceSettings::DefaultLivePort;
}

} // namespace

SettingsStore::SettingsStore(QString filePath)
    : m_filePath(std::move(filePath))
{
}

RaceSettings SettingsStore::read() const
{
    RaceSettings settings;
    if (!QFileInfo::exists(m_filePath))
        return settings;
    const QSettings file(m_filePath, QSettings::IniFormat);
    using Apply = std::function<void(int)>;
    const QList<QPair<QString, Apply>> integersBeforeTitle = {
        {QStringLiteral("Port1"), [&](int v) { settings.port1 = static_cast<std::uint8_t>(v & 0xFF); }},
        {QStringLiteral("Port2"), [&](int v) { settings.port2 = static_cast<std::uint8_t>(v & 0xFF); }},
        {QStringLiteral("Alg"), [&](int v) { settings.alg = v; }},
        {QStringLiteral("Left"), [&](int v) { settings.left = v; }},
        {QStringLiteral("Top"), [&](int v) { settings.top = v; }},
        {QStringLiteral("Width"), [&](int v) { settings.width = std::max(v, RaceSettings::MinimumWidth); }},
        {QStringLiteral("Height"),
         [&](int v) { settings.height = std::max(v, RaceSettings::MinimumHeight); }},
        {QStringLiteral("Sound"), [&](int v) { settings.sound = v != 0; }},
        {QStringLiteral("Monitor"), [&](int v) { settings.monitor = std::max(v, 0); }},
        {QStringLiteral("FilterInd"), [&](int v) { settings.filterInd = v; }},
    };
    const QList<QPair<QString, Apply>> integersAfterTitle = {
        {QStringLiteral("Timer"),
         [&](int v) { settings.timer = std::clamp(v, 0, RaceSettings::MaximumCountdown); }},
        {QStringLiteral("Lauf"), [&](int v) { settings.lauf = v == 1 ? 1 : 2; }},
    };
    // Applies the values in list order and returns false at the first missing or unreadable one;
    // those applied before it stay.
    const auto readAll = [&](const QList<QPair<QString, Apply>>& values) {
        for (const auto& [name, apply] : values) {
            const std::optional<int> value = readInteger(file, name);
            if (!value)
                return false;
            apply(*value);
        }
        return true;
    };
    // Read first, so the live values count wherever the plain values stop.
    readLive(file, settings);
    if (!readAll(integersBeforeTitle))
        return settings;
    settings.zeile = readText(file, QStringLiteral("Zeile"));
    // A missing Zeile reads as empty text and does not keep Timer and Lauf from being read.
    readAll(integersAfterTitle);
    return settings;
}

QList<QPair<QString, QVariant>> SettingsStore::valuesInWriteOrder(const RaceSettings& s)
{
    // A position the system chose is written as 0, so the next read gets 0 rather than none.
    return {{QStringLiteral("Left"), s.left.value_or(0)},
            {QStringLiteral("Top"), s.top.value_or(0)},
            {QStringLiteral("Width"), s.width},
            {QStringLiteral("Height"), s.height},
            {QStringLiteral("Sound"), s.sound ? 1 : 0},
            {QStringLiteral("Port1"), int(s.port1)},
            {QStringLiteral("Port2"), int(s.port2)},
            {QStringLiteral("Alg"), s.alg},
            {QStringLiteral("Monitor"), s.monitor},
            {QStringLiteral("FilterInd"), s.filterInd},
            {QStringLiteral("Zeile"), s.zeile},
            {QStringLiteral("Timer"), s.timer},
            {QStringLiteral("Lauf"), s.lauf}};
}

bool SettingsStore::write(const RaceSettings& settings) const
{
    QSettings file(m_filePath, QSettings::IniFormat);
    for (const auto& [name, value] : valuesInWriteOrder(settings))
        file.setValue(name, value);
    file.setValue(LiveOn, settings.liveOn ? 1 : 0);
    file.setValue(LivePort, settings.livePort);
    // sync writes at once, so status tells about this write.
    file.sync();
    return file.status() == QSettings::NoError;
}

QString SettingsStore::defaultFilePath()
{
    const QString baseName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    // Named after the program file: "x.exe" gives "x.ini" in the generic config folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + baseName +
           QStringLiteral(".ini");
}

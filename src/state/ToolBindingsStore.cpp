/*
 * Keeps the per-tool shortcut table in memory and in the preferences as JSON. The constructor and
 * reload read it through load, which decodes the stored bytes, repairs texts naming unknown keys
 * and falls back to the defaults. setBinding, clearBinding and resetToDefaults build a new table
 * and hand it to commit, which writes it back and signals. Every refused text prints one line to
 * standard output.
 */
#include "state/ToolBindingsStore.h"

#include "platform/Preferences.h"
#include "state/KeyText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <cstdio>

// The preferences pointer is switched before loading, so later commits write to the new store;
// bindingsChanged fires only if the table read differs.
void ToolBindingsStore::reload(Preferences& preferences)
{
    m_preferences = &preferences;
    load();
}

ToolBindingsStore::ToolBindingsStore(Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_preferences(&preferences)
{
    load();
}

const ToolBindings& ToolBindingsStore::defaults()
{
    static const ToolBindings table{
        {DrawingTool::pen, QStringLiteral("⌃1")},
        {DrawingTool::highlighter, QStringLiteral("⌃2")},
        {DrawingTool::marker, QStringLiteral("⌃3")},
        {DrawingTool::eraser, QStringLiteral("⌃4")},
        {DrawingTool::text, QStringLiteral("⌃5")},
        {DrawingTool::arrow, QStringLiteral("⌃6")},
        {DrawingTool::line, QStringLiteral("⌃7")},
        {DrawingTool::select, QStringLiteral("⌃8")},
        {DrawingTool::cursor, QStringLiteral("⌃9")},
    };
    return table;
}

const QString& ToolBindingsStore::preferencesKey()
{
    static const QString key = QStringLiteral("toolBindings_v1");
    return key;
}

void ToolBindingsStore::load()
{
    // Read once; an unreadable value gives the defaults and stays stored until the next change.
    const auto data = m_preferences->dataValue(preferencesKey());
    const auto stored = data ? decode(*data) : std::nullopt;
    ToolBindings bindings = stored ? withoutRefusedTexts(*stored) : defaults();
    // Comparing with the current table keeps a reload of identical data silent; m_bindings starts
    // as an empty map, so a non-empty first read differs.
    if (bindings == m_bindings)
        return;
    m_bindings = std::move(bindings);
    emit bindingsChanged();
}

ToolBindings ToolBindingsStore::withoutRefusedTexts(ToolBindings bindings)
{
    // Advanced by hand because erase returns the next iterator; a repaired text is written in
    // place, so entries checked later see it in the none_of test.
    for (auto it = bindings.begin(); it != bindings.end();) {
        if (!KeyText::namesUnknownKey(it.value())) {
            ++it;
            continue;
        }
        // The tool keeps its standard shortcut, unless another tool holds that text now.
        const auto standard = defaults().constFind(it.key());
        // Example: pen stored as "⌃F13" while highlighter holds "⌃1" loses its entry; if no tool
        // holds "⌃1", pen gets it back.
        const bool standardFree = standard != defaults().constEnd()
            && std::none_of(bindings.cbegin(), bindings.cend(), [&](const QString& text) { return text == *standard; });
        sayRefused(it.value(), it.key(), standardFree ? "its standard shortcut" : "no shortcut");
        if (standardFree) {
            it.value() = *standard;
            ++it;
        } else {
            it = bindings.erase(it);
        }
    }
    return bindings;
}

void ToolBindingsStore::sayRefused(const QString& text, DrawingTool tool, const char* kept)
{
    // qPrintable converts through the local 8-bit encoding; the flush makes the line appear at
    // once even when stdout is buffered.
    std::printf("⚠️ The shortcut \"%s\" for %s names a key Markora cannot register; keeping %s\n", qPrintable(text),
        qPrintable(rawValue(tool)), kept);
    std::fflush(stdout);
}

std::optional<QString> ToolBindingsStore::binding(DrawingTool tool) const
{
    const auto it = m_bindings.constFind(tool);
    if (it == m_bindings.constEnd())
        return std::nullopt;
    return *it;
}

void ToolBindingsStore::setBinding(const QString& key, DrawingTool tool)
{
    if (KeyText::namesUnknownKey(key)) {
        sayRefused(key, tool, "the one it has");
        return;
    }
    ToolBindings next = m_bindings;
    // Any other tool holding the exact same text loses it: giving "⌃1" to eraser while pen holds
    // it leaves pen unbound.
    next.removeIf([&](const auto& entry) { return entry.key() != tool && entry.value() == key; });
    next.insert(tool, key);
    commit(std::move(next));
}

void ToolBindingsStore::clearBinding(DrawingTool tool)
{
    ToolBindings next = m_bindings;
    // Clearing a tool that has no entry still commits and signals.
    next.remove(tool);
    commit(std::move(next));
}

void ToolBindingsStore::resetToDefaults()
{
    commit(defaults());
}

void ToolBindingsStore::commit(ToolBindings bindings)
{
    // Stored and announced even when nothing changed, so listeners re-register what is stored.
    m_bindings = std::move(bindings);
    m_preferences->setData(preferencesKey(), encode(m_bindings));
    emit bindingsChanged();
}

QByteArray ToolBindingsStore::encode(const ToolBindings& bindings)
{
    QJsonObject object;
    for (auto it = bindings.constBegin(); it != bindings.constEnd(); ++it)
        object.insert(rawValue(it.key()), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<ToolBindings> ToolBindingsStore::decode(const QByteArray& data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    ToolBindings bindings;
    // One non-string value rejects the whole table, while a name that is not a tool is only
    // skipped.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it->isString())
            return std::nullopt;
        if (const auto tool = drawingToolFromRawValue(it.key()))
            bindings.insert(*tool, it->toString());
    }
    return bindings;
}

// Kept in this object so users of the store link without the rest of the library.
#include "moc_ToolBindingsStore.cpp"

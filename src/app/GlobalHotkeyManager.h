#pragma once

#include "platform/HotkeyRegistry.h"
#include "platform/KeyModifiers.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <optional>

class Scheduler;

// System-wide hotkeys of one owner. Identifiers are unique across every instance for the whole
// run; a press runs its action on a later turn of the event loop, never inside the handler.
class GlobalHotkeyManager final : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void()>;

    GlobalHotkeyManager(HotkeyRegistry& registry, Scheduler& scheduler, QObject* parent = nullptr);
    ~GlobalHotkeyManager() override;

    // The identifier when the combination is now ours; none (and a console line) when not.
    std::optional<quint32> registerHotkey(
        quint32 keyCode, KeyModifiers modifiers, Callback callback = {}, const HotkeyName& name = {});
    // Gives back one registration, leaving the others.
    void unregisterHotkey(quint32 identifier);
    void unregisterAll();

    // The key code of a one-character key text, ignoring case; none for keys without a code.
    static std::optional<quint32> keyCode(const QString& key);
    // The combination that grabs a key code: a character key of the table or a named key.
    static std::optional<HotkeyCombination> combination(quint32 keyCode, KeyModifiers modifiers);
    // A registration the desktop refused after it was made (the shortcuts portal answers
    // later), reported with the same line as one refused at once.
    static void reportRefused(const HotkeyCombination& combination, int status);
    // The key code a combination's key has in the hotkey table, if it has one.
    static std::optional<quint32> keyCodeOf(const HotkeyCombination& combination);

    bool hasEventHandler() const { return m_eventHandler.has_value(); }
    int registrationCount() const { return int(m_hotkeyRefs.size()); }

signals:
    // A hotkey registered without a callback was pressed.
    void globalHotkeyPressed();

private:
    static void printFailure(quint32 keyCode, int status);
    void installEventHandlerIfNeeded();
    bool handle(quint32 identifier);

    HotkeyRegistry& m_registry;
    Scheduler& m_scheduler;
    QHash<quint32, HotkeyRegistry::HotkeyRef> m_hotkeyRefs;
    QHash<quint32, Callback> m_hotkeyCallbacks;
    std::optional<HotkeyRegistry::HandlerRef> m_eventHandler;

    static quint32 s_globalNextID;
};

/*
 * Holds the system-wide hotkeys of one owner on a HotkeyRegistry. registerHotkey takes a fresh
 * identifier from a counter shared by all instances, translates the key code into a
 * HotkeyCombination and asks the registry for it. On success it installs this manager's single
 * press handler. When the registry reports a press, handle looks up the identifier's action and
 * schedules it, or the globalHotkeyPressed signal, through the Scheduler. Registrations and the
 * handler are given back one by one or all at once, which the destructor does.
 */
#include "app/GlobalHotkeyManager.h"

#include "platform/KeyCodes.h"
#include "platform/Scheduler.h"
#include "state/KeyText.h"

#include <array>
#include <cstdio>

// Starts at 1 and is shared by every instance, so two managers do not hand out the same
// identifier.
quint32 GlobalHotkeyManager::s_globalNextID = 1;

GlobalHotkeyManager::GlobalHotkeyManager(HotkeyRegistry& registry, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_scheduler(scheduler)
{
}

GlobalHotkeyManager::~GlobalHotkeyManager()
{
    // Releases every grab and removes the handler, whose function holds a pointer to this manager.
    unregisterAll();
}

namespace {

struct Named {
    quint32 code;
    NamedKey key;
};
// Named keys are looked up before the character table, by the same key codes the key router uses.
constexpr std::array<Named, 3> kNamed{{
    {KeyCodes::deleteBackward, NamedKey::deleteBackward},
    {KeyCodes::deleteForward, NamedKey::deleteForward},
    {KeyCodes::escape, NamedKey::escape},
}};

} // namespace

std::optional<HotkeyCombination> GlobalHotkeyManager::combination(quint32 keyCode, KeyModifiers modifiers)
{
    // Named keys come first. A table entry's character goes through unsigned char, so a byte above
    // 127 becomes its own code point instead of a sign-extended value.
    for (const Named& n : kNamed)
        if (n.code == keyCode)
            return HotkeyCombination{n.key, 0, modifiers};
    for (const KeyText::KeyTableEntry& entry : KeyText::kKeyTable)
        if (entry.code == keyCode)
            return HotkeyCombination{NamedKey::none, char32_t(static_cast<unsigned char>(entry.key)), modifiers};
    return std::nullopt;
}

std::optional<quint32> GlobalHotkeyManager::registerHotkey(
    quint32 keyCode, KeyModifiers modifiers, Callback callback, const HotkeyName& name)
{
    const quint32 id = s_globalNextID++;
    // No callback: the press is announced as globalHotkeyPressed.
    m_hotkeyCallbacks.insert(id, std::move(callback));

    // Starts as the invalid status, so a key code with no combination is reported as a failure
    // without asking the registry.
    int status = HotkeyRegistry::kHotKeyInvalidError;
    HotkeyRegistry::HotkeyRef ref = 0;
    if (const auto keys = combination(keyCode, modifiers))
        status = m_registry.registerHotKey(*keys, id, &ref, name);
    // The ref is kept only on success. The handler is installed with the first successful
    // registration.
    if (status == HotkeyRegistry::kNoError) {
        m_hotkeyRefs.insert(id, ref);
        installEventHandlerIfNeeded();
        std::printf("✅ Hotkey registered (id: %u, keyCode: %u)\n", id, keyCode);
        std::fflush(stdout);
        return id;
    }
    // The identifier stays used and its action stored; it can never fire.
    printFailure(keyCode, status);
    return std::nullopt;
}

void GlobalHotkeyManager::printFailure(quint32 keyCode, int status)
{
    std::printf("❌ Failed to register hotkey (keyCode: %u): %d\n", keyCode, status);
    std::fflush(stdout);
}

std::optional<quint32> GlobalHotkeyManager::keyCodeOf(const HotkeyCombination& combination)
{
    // A combination with NamedKey::none never matches a named row, and the table search accepts
    // only such combinations, so each combination is looked up in exactly one table.
    for (const Named& n : kNamed)
        if (n.key == combination.named && combination.named != NamedKey::none)
            return n.code;
    for (const KeyText::KeyTableEntry& entry : KeyText::kKeyTable)
        if (combination.named == NamedKey::none
            && char32_t(static_cast<unsigned char>(entry.key)) == combination.character)
            return entry.code;
    return std::nullopt;
}

void GlobalHotkeyManager::reportRefused(const HotkeyCombination& combination, int status)
{
    if (const auto code = keyCodeOf(combination))
        printFailure(*code, status);
}

void GlobalHotkeyManager::unregisterHotkey(quint32 identifier)
{
    // Only a registration that succeeded has a ref to release; the stored action is removed either
    // way.
    if (const auto it = m_hotkeyRefs.constFind(identifier); it != m_hotkeyRefs.constEnd())
        m_registry.unregisterHotKey(*it);
    m_hotkeyRefs.remove(identifier);
    m_hotkeyCallbacks.remove(identifier);
}

void GlobalHotkeyManager::unregisterAll()
{
    // Releases each successful grab, then forgets all identifiers and removes the handler; a later
    // registration installs a new one.
    for (const HotkeyRegistry::HotkeyRef ref : std::as_const(m_hotkeyRefs))
        m_registry.unregisterHotKey(ref);
    m_hotkeyRefs.clear();
    m_hotkeyCallbacks.clear();
    if (m_eventHandler) {
        m_registry.removeHandler(*m_eventHandler);
        m_eventHandler.reset();
    }
}

std::optional<quint32> GlobalHotkeyManager::keyCode(const QString& key)
{
    if (const auto entry = KeyText::lookUp(key))
        return entry->code;
    return std::nullopt;
}

void GlobalHotkeyManager::installEventHandlerIfNeeded()
{
    // One handler per manager.
    if (m_eventHandler)
        return;
    m_eventHandler = m_registry.installHandler([this](quint32 identifier) { return handle(identifier); });
}

bool GlobalHotkeyManager::handle(quint32 identifier)
{
    // Returns false for identifiers not stored here, and true for stored ones whether or not they
    // have an action.
    const auto it = m_hotkeyCallbacks.constFind(identifier);
    if (it == m_hotkeyCallbacks.constEnd())
        return false;
    // The action may register or remove hotkeys: it runs after the handler has returned.
    if (*it)
        m_scheduler.after(std::chrono::milliseconds(0), this, *it);
    else
        m_scheduler.after(std::chrono::milliseconds(0), this, [this] { emit globalHotkeyPressed(); });
    return true;
}

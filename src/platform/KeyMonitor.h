#pragma once

#include "platform/KeyPress.h"

#include <QList>
#include <QObject>

#include <functional>

class QKeyEvent;

// Key-down monitors. Local ones see the keys sent to our own windows and may consume them;
// global ones see the keys sent to other programs and only observe. This base delivers no
// global keys by itself (the X11 form does); tests deliver them by hand.
class KeyMonitor : public QObject {
public:
    using LocalHandler = std::function<bool(const KeyPress&)>;
    using GlobalHandler = std::function<void(const KeyPress&)>;

    quint64 addLocalMonitor(LocalHandler handler);
    quint64 addGlobalMonitor(GlobalHandler handler);
    void removeMonitor(quint64 token);
    int globalMonitorCount() const { return int(m_global.size()); }

    // True when a local monitor consumed the key.
    bool deliverLocal(const KeyPress& press);
    void deliverGlobal(const KeyPress& press);

    static KeyPress fromQtKey(int key, Qt::KeyboardModifiers modifiers);

    // Application-wide: sees each key press that one of our windows receives.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <typename H> struct Entry {
        quint64 token;
        H handler;
    };
    QList<Entry<LocalHandler>> m_local;
    QList<Entry<GlobalHandler>> m_global;
    quint64 m_nextToken = 1;
    bool m_filterInstalled = false;
};

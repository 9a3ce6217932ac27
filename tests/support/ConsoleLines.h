/*
 * Captures every Qt log message into a list while an instance lives, so a test can count the lines
 * that contain a given text; destruction puts back the handler that was there before.
 */
#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

// Records what the code under test says on the console (qDebug, qWarning, from any thread) while
// it lives.
class ConsoleLines {
public:
    ConsoleLines()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&ConsoleLines::record);
    }
    ~ConsoleLines()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    int count(const QString& part) const
    {
        const QMutexLocker lock(&m_mutex);
        return int(m_lines.filter(part).size());
    }

private:
    // Lines are kept rather than passed on to the previous handler, so they stay off the console;
    // the lock covers messages logged from other threads.
    static void record(QtMsgType, const QMessageLogContext&, const QString& line)
    {
        if (ConsoleLines* current = s_current) {
            const QMutexLocker lock(&current->m_mutex);
            current->m_lines.append(line);
        }
    }

    static inline ConsoleLines* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};

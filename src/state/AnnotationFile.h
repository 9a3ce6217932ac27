#pragma once

#include "state/AnnotationStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class Scheduler;

// The drawing that auto-save keeps: annotations.json, a compact JSON array of element records.
//
// Saving is cheap on the calling (main) thread: it only hands a copy of the list (shared, not
// duplicated) to a worker thread, which encodes it and replaces the file atomically. Saves that
// arrive while a write is under way are coalesced: only the latest drawing is written next.
// flush() waits for the latest save to be on disk; the destructor and the application's quit
// flush too.
//
// prefetch() reads and decodes the file on the same worker, ahead of the first load(), which
// then takes that drawing when the file has not changed since (and waits for it while it is
// still being read). The file is read once either way. The decoded drawing is handed to the
// thread that made the store (the one that saves and loads) as soon as it is read, by a call
// queued to that thread.
//
// A file that exists but cannot be read (not JSON, not a regular file, over 64 MiB) is renamed
// to annotations.json.unreadable-<time> before anything writes there; if that rename fails, this
// store never writes the file. A failed write says so once, until a write succeeds again.
class AnnotationFile final : public AnnotationStore {
public:
    // $XDG_DATA_HOME/Markora (~/.local/share/Markora when unset).
    explicit AnnotationFile(const Scheduler& clock);
    AnnotationFile(const QString& folder, const Scheduler& clock);
    ~AnnotationFile() override;

    AnnotationFile(const AnnotationFile&) = delete;
    AnnotationFile& operator=(const AnnotationFile&) = delete;

    static QString defaultFolder();
    QString filePath() const { return m_path; }

    void save(const QList<DrawingElement>& elements) override;
    // Waits for pending saves, then reads the file on the calling thread, unless a prefetch
    // read this version of it already.
    std::optional<QList<DrawingElement>> load() override;
    void prefetch(ReadAheadHandler decoded) override;
    // Waits for pending saves, then compares the file's size and modification time with those
    // it had when this store last wrote or read it.
    bool changedSinceLastAccess() override;
    void flush();

    // How many times the file has been written by this store.
    int writeCount() const;
    // How many times this store has read the file (a missing file is not read).
    int readCount() const;
    // Tests: until a read ahead asked for is done (its hand-over queued, where there is one).
    void waitForReadAheadForTesting();
    // Tests: runs on the worker before each write, to hold it while saves pile up.
    void setBeforeWriteForTesting(std::function<void()> hook);

    // The file content for a drawing: the saved tools only, in order.
    static QByteArray encode(const QList<DrawingElement>& elements);
    // The drawing in a file's content, or none when the content is not a readable array of
    // records (one bad record spoils the whole file). Records of unknown tools, and records
    // left without a point, are skipped.
    static std::optional<QList<DrawingElement>> decode(const QByteArray& content, const QDateTime& now);

private:
    // What tells one version of the file from another without reading it; none: no file.
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    std::optional<Stamp> stampNow() const;

    // What a prefetch read: the file's stamp when it was read, and its drawing (none: unreadable).
    struct ReadAhead {
        std::optional<Stamp> stamp;
        std::optional<QList<DrawingElement>> elements;
    };
    ReadAhead read(const QDateTime& now);

    void run();
    // On the store's thread: hands over read ahead number `generation` if it still stands.
    void handOver(quint64 generation);
    // Sets an unreadable file aside once, before the first write or at the first load.
    void checkExistingFile();
    void setAsideUnreadable();

    // Read on the main thread only: the worker is handed the time it needs.
    const Scheduler& m_clock;
    QString m_path;
    QObject m_quitContext;
    // Lives on the store's thread; calls queued to it go when the store does.
    QObject m_handOverContext;
    ReadAheadHandler m_decoded;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::optional<QList<DrawingElement>> m_pending;
    bool m_writing = false;
    // Set from the prefetch until the worker has read the file.
    std::optional<QDateTime> m_readWanted;
    bool m_reading = false;
    std::optional<ReadAhead> m_readAhead;
    // Counts reads ahead and the saves that make them stale: a hand-over is of the latest only.
    quint64 m_readAheadGeneration = 0;
    bool m_stopping = false;
    bool m_checkedExisting = false;
    bool m_writable = true;
    bool m_lastWriteFailed = false;
    int m_writeCount = 0;
    std::atomic<int> m_readCount = 0;
    // Unset until the first write or read: a file never looked at counts as changed.
    std::optional<std::optional<Stamp>> m_lastAccess;
    std::function<void()> m_beforeWrite;
    std::thread m_worker;
};

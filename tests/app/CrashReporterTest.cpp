/*
 * Death tests for the crash reporter. Each crash case re-executes this test binary in a child
 * process, which installs the reporter and then triggers a fatal signal or an uncaught exception.
 * The parent expects the child to be killed by the matching signal. It then reads the single log
 * the child wrote under a shared temporary state folder and checks the log's name, header lines,
 * exception lines and numbered call stack. The fixture passes that folder to the child through an
 * environment variable, so both processes resolve the same log location. A separate test checks
 * how the log folder follows XDG_STATE_HOME and HOME.
 */
#include "app/CrashReporter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <thread>

namespace markora_test {
// Sits in a named namespace so the log's Exception line can be checked against a fully qualified
// type name.
struct SlideMissing : std::logic_error {
    using std::logic_error::logic_error;
};
} // namespace markora_test

namespace {

// Each crash runs in a child that re-executes this binary, so the parent's threads and
// handlers stay out of it.
class CrashReporterDeath : public ::testing::Test {
protected:
    void SetUp() override
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the sanitizer runtime owns the fatal signals in this build";
#endif
        // The threadsafe style re-executes the whole binary for the death test, so SetUp runs a
        // second time inside the child.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The child re-runs this set-up: it must log where the parent looks.
        if (qEnvironmentVariableIsSet(kChildState)) {
            m_folder = qEnvironmentVariable(kChildState);
        } else {
            // Only the parent creates the QTemporaryDir, so only the parent's fixture removes the
            // folder when the test ends.
            m_state = std::make_unique<QTemporaryDir>();
            ASSERT_TRUE(m_state->isValid());
            m_folder = m_state->path();
            // Set before EXPECT_EXIT runs, so the re-executed child inherits it and takes the
            // branch above.
            qputenv(kChildState, m_folder.toUtf8());
        }
        // The reporter's log folder follows XDG_STATE_HOME, so logs land in logFolder() below.
        qputenv("XDG_STATE_HOME", m_folder.toUtf8());
    }
    // Both variables are unset rather than restored, so later tests in the parent start without
    // them.
    void TearDown() override
    {
        qunsetenv("XDG_STATE_HOME");
        qunsetenv(kChildState);
    }

    QString logFolder() const
    {
        return m_folder + QStringLiteral("/Markora/Logs");
    }
    QStringList logs() const
    {
        // Hidden files are listed too, so a leftover dot-named file written by the reporter would
        // also make the count differ from one.
        return QDir(logFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Holds the state folder path from the parent to the child.
    static constexpr const char* kChildState = "MARKORA_CRASH_TEST_STATE";
    // Set in the parent only and null in the child.
    std::unique_ptr<QTemporaryDir> m_state;
    QString m_folder;
};

// In the child: no core file, then the reporter, then the crash.
void crashWith(void (*crash)())
{
    // A zero core limit keeps the killed child from writing a core dump.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    // These strings show up on the log's Version line as "2.5.1 (412)".
    CrashReporter::install(QStringLiteral("2.5.1"), QStringLiteral("412"));
    crash();
    // Reached only if the crash returned; exit status 0 then fails KilledBySignal.
    std::_Exit(0);
}

// Volatile so the compiler cannot prove the write goes through null and remove or rewrite it.
int* volatile g_nowhere = nullptr;

void segfault()
{
    *g_nowhere = 1;
}

volatile bool g_keepGoing = true;

// Deep enough to exhaust any stack; the flag keeps the compiler from seeing it never ends.
int overflow(int depth)
{
    // Each frame keeps 512 volatile bytes. Adding frame[0] after the recursive call keeps the call
    // from becoming a loop through tail-call elimination.
    volatile char frame[512];
    frame[0] = char(depth);
    return g_keepGoing ? overflow(depth + 1) + frame[0] : frame[0];
}

void stackOverflow()
{
    // Using the result keeps the recursion from being discarded. _Exit is never reached while
    // g_keepGoing stays true.
    std::_Exit(overflow(0));
}

// The exception escapes the worker's thread function, so std::terminate runs and aborts with
// SIGABRT.
void throwInThread(void (*thrower)())
{
    std::thread worker(thrower);
    worker.join();
}

struct CrashCase {
    // Becomes the suffix of the instantiated test's name.
    const char* label;
    void (*crash)();
    // The signal the child must be killed by.
    int signal;
    const char* name;
    const char* reason;
};

class CrashLog : public CrashReporterDeath, public ::testing::WithParamInterface<CrashCase> { };

TEST_P(CrashLog, OneLogThenDeathBySameSignal)
{
    const CrashCase& c = GetParam();
    // Taken one second early so a stamp from the same second still passes.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_EXIT(crashWith(c.crash), ::testing::KilledBySignal(c.signal), "");
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const QStringList files = logs();
    // Exactly one file. For the exception cases this also catches a second log written by the
    // abort that follows.
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    const QString file = files.first();
    static const QRegularExpression pattern(QStringLiteral(R"(^crash_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.log$)"));
    ASSERT_TRUE(pattern.match(file).hasMatch()) << file.toStdString();
    // Skips the six characters of "crash_" and takes the 19-character stamp, for example
    // "2025-03-07_14-05-09".
    const QDateTime stamp = QDateTime::fromString(file.mid(6, 19), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    // The file name has whole seconds, so before is cut to its second. For example, 10:00:04.700
    // becomes 10:00:04.000 before the comparison.
    EXPECT_TRUE(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after) << file.toStdString();

    QFile log(logFolder() + QLatin1Char('/') + file);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The ten header lines plus at least one stack frame.
    ASSERT_GE(lines.size(), 11) << text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Markora Crash Report"));
    EXPECT_EQ(lines[1], QStringLiteral("===================="));
    static const QRegularExpression date(QStringLiteral(R"(^Date:    \d{4}-\d\d-\d\d \d\d:\d\d:\d\d \+0000$)"));
    EXPECT_TRUE(date.match(lines[2]).hasMatch()) << lines[2].toStdString();
    // "Date:    " is nine characters long. The 19 characters after it are the UTC time.
    const QDateTime utc = QDateTime::fromString(lines[2].mid(9, 19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The Date line is UTC while the file name is local time; reading the former as UTC lets
    // secsTo compare the two instants.
    EXPECT_LE(std::abs(QDateTime(utc.date(), utc.time(), Qt::UTC).secsTo(stamp)), 2) << "date and name disagree";
    EXPECT_EQ(lines[3], QStringLiteral("Version: 2.5.1 (412)"));
    utsname system{};
    uname(&system);
    EXPECT_EQ(lines[4], QStringLiteral("Linux:   ") + QString::fromUtf8(system.release));
    EXPECT_EQ(lines[5], QString());
    EXPECT_EQ(lines[6], QStringLiteral("Exception: ") + QString::fromUtf8(c.name));
    EXPECT_EQ(lines[7], QStringLiteral("Reason:    ") + QString::fromUtf8(c.reason));
    EXPECT_EQ(lines[8], QString());
    EXPECT_EQ(lines[9], QStringLiteral("Call Stack:"));
    static const QRegularExpression frame(QStringLiteral(R"(^(\d+)  \S)"));
    for (qsizetype i = 10; i < lines.size(); ++i) {
        const auto m = frame.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(m.captured(1).toInt(), i - 10);
    }
    // A trailing newline would split into an empty last line, which the frame check would also
    // reject.
    EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Crashes, CrashLog,
    ::testing::Values(CrashCase{"segfault", segfault, SIGSEGV, "SIGSEGV", "Received fatal signal 11"},
        CrashCase{"stackOverflow", stackOverflow, SIGSEGV, "SIGSEGV", "Received fatal signal 11"},
        CrashCase{"abort", [] { std::abort(); }, SIGABRT, "SIGABRT", "Received fatal signal 6"},
        CrashCase{"raisedFpe", [] { std::raise(SIGFPE); }, SIGFPE, "SIGFPE", "Received fatal signal 8"},
        CrashCase{"raisedIll", [] { std::raise(SIGILL); }, SIGILL, "SIGILL", "Received fatal signal 4"},
        CrashCase{"raisedBus", [] { std::raise(SIGBUS); }, SIGBUS, "SIGBUS", "Received fatal signal 7"},
        // The abort that ends an uncaught exception must not write a second log over the first.
        CrashCase{"uncaughtException",
            [] { throwInThread([] { throw markora_test::SlideMissing("slide 12 is missing"); }); }, SIGABRT,
            "markora_test::SlideMissing", "slide 12 is missing"},
        CrashCase{"exceptionWithoutReason", [] { throwInThread([] { throw 42; }); }, SIGABRT, "int", "no reason"}),
    [](const ::testing::TestParamInfo<CrashCase>& param) { return std::string(param.param.label); });

// Like crashWith, but installs the reporter with empty versions and raises SIGSEGV directly.
void crashWithoutVersions()
{
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    CrashReporter::install(QString(), QString());
    std::raise(SIGSEGV);
}

TEST_F(CrashReporterDeath, MissingVersionsAreQuestionMarks)
{
    EXPECT_EXIT(crashWithoutVersions(), ::testing::KilledBySignal(SIGSEGV), "");
    const QStringList files = logs();
    ASSERT_EQ(files.size(), 1);
    QFile log(logFolder() + QLatin1Char('/') + files.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(log.readAll()).split(QLatin1Char('\n')).value(3), QStringLiteral("Version: ? (?)"));
}

TEST(CrashReporterFolder, FollowsXdgStateHomeElseHome)
{
    // The environment is saved and restored by hand, because this test does not use the death-test
    // fixture.
    const QByteArray savedState = qgetenv("XDG_STATE_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    const struct {
        const char* state;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/srv/state", "/home/ada", "/srv/state/Markora/Logs"},
        {"", "/home/ada", "/home/ada/.local/state/Markora/Logs"},
        {"relative/state", "/home/ada", "/home/ada/.local/state/Markora/Logs"},
        {"", "", ""},
    };
    // An absolute XDG_STATE_HOME is used as given. An empty or relative one falls back to
    // HOME/.local/state. With both empty, the folder is an empty string.
    for (const auto& c : cases) {
        qputenv("XDG_STATE_HOME", c.state);
        qputenv("HOME", c.home);
        EXPECT_EQ(CrashReporter::logFolder(), QString::fromUtf8(c.folder)) << c.state << " " << c.home;
    }
    qputenv("XDG_STATE_HOME", savedState);
    qputenv("HOME", savedHome);
    // qputenv with an empty value leaves the variable set but empty, so it is removed when it was
    // empty or absent before. HOME is only restored.
    if (savedState.isEmpty())
        qunsetenv("XDG_STATE_HOME");
}

} // namespace

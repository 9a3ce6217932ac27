#include "app/CrashReporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

constexpr int kFatalSignals[] = {SIGABRT, SIGSEGV, SIGILL, SIGBUS, SIGFPE};
constexpr int kMaxFrames = 128;
constexpr std::size_t kPathMax = 4096;

// Prepared at install; the handlers only read them.
char g_markoraFolder[kPathMax];
char g_logFolder[kPathMax];
char g_headerTop[64]; // lines 1-2 and "Date:    "
char g_headerBottom[1024]; // lines 4-6 after the date
long g_utcOffsetSeconds = 0;
bool g_installed = false;

// 0: no crash yet; 1: a log is being written; 2: written.
std::atomic<int> g_crashState{0};

alignas(16) char g_alternateStack[64 * 1024];

// A fixed buffer filled without allocating: safe in a signal handler.
struct Text {
    char data[2048];
    std::size_t size = 0;

    void add(const char* s, std::size_t n)
    {
        for (std::size_t i = 0; i < n && size < sizeof data; ++i)
            data[size++] = s[i];
    }
    void add(const char* s) { add(s, std::strlen(s)); }
    void number(long value, int width = 0)
    {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v != 0 && n < 23);
        while (n < width && n < 23)
            digits[n++] = '0';
        if (negative)
            add("-", 1);
        while (n > 0)
            add(&digits[--n], 1);
    }
};

struct CivilTime {
    long year;
    int month, day, hour, minute, second;
};

// Days since 1970 to a calendar date, by hand: localtime and gmtime may lock or allocate.
CivilTime civilFromSeconds(long long seconds)
{
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const long year = long(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day, int(rest / 3600), int(rest / 60 % 60), int(rest % 60)};
}

void addDate(Text& t, const CivilTime& c, char dateTimeSeparator, char timeSeparator)
{
    t.number(c.year, 4);
    t.add("-");
    t.number(c.month, 2);
    t.add("-");
    t.number(c.day, 2);
    t.add(&dateTimeSeparator, 1);
    t.number(c.hour, 2);
    t.add(&timeSeparator, 1);
    t.number(c.minute, 2);
    t.add(&timeSeparator, 1);
    t.number(c.second, 2);
}

void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return;
        data += n;
        size -= std::size_t(n);
    }
}

// Async-signal-safe: no allocation, no locks, only open, write, rename and close.
void writeCrashLog(const char* name, const char* reason)
{
    if (!g_installed || g_logFolder[0] == '\0')
        return;
    ::mkdir(g_markoraFolder, 0755);
    ::mkdir(g_logFolder, 0755);

    const long long now = static_cast<long long>(::time(nullptr));
    Text finalPath;
    finalPath.add(g_logFolder);
    finalPath.add("/crash_");
    addDate(finalPath, civilFromSeconds(now + g_utcOffsetSeconds), '_', '-');
    finalPath.add(".log");
    finalPath.add("\0", 1);
    Text tempPath;
    tempPath.add(g_logFolder);
    tempPath.add("/.crash-");
    tempPath.number(long(::getpid()));
    tempPath.add(".tmp");
    tempPath.add("\0", 1);

    const int fd = ::open(tempPath.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return;
    Text head;
    head.add(g_headerTop);
    addDate(head, civilFromSeconds(now), ' ', ':');
    head.add(" +0000");
    head.add(g_headerBottom);
    head.add("Exception: ");
    head.add(name);
    head.add("\nReason:    ");
    head.add(reason);
    head.add("\n\nCall Stack:\n");
    writeAll(fd, head.data, head.size);

    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    // Frame 0 is this writer itself.
    for (int i = 1; i < count; ++i) {
        Text index;
        index.number(i - 1);
        index.add("  ");
        writeAll(fd, index.data, index.size);
        ::backtrace_symbols_fd(&frames[i], 1, fd);
    }
    // The symbol writer ends each line with a line feed; the log ends after its last symbol.
    if (count > 1) {
        const off_t end = ::lseek(fd, 0, SEEK_CUR);
        if (end > 0 && ::ftruncate(fd, end - 1) != 0) {
            // A log with one line feed too many is still a log.
        }
    }
    ::fsync(fd);
    ::close(fd);
    if (::rename(tempPath.data, finalPath.data) != 0)
        ::unlink(tempPath.data);
}

// True for the one crash that may write; a second crash meanwhile waits for that log, briefly.
bool claimCrashLog()
{
    int expected = 0;
    if (g_crashState.compare_exchange_strong(expected, 1))
        return true;
    for (int i = 0; i < 300 && g_crashState.load() != 2; ++i) {
        const timespec tick{0, 10'000'000};
        ::nanosleep(&tick, nullptr);
    }
    return false;
}

void signalName(int signal, Text& out)
{
    switch (signal) {
    case SIGILL:
        out.add("SIGILL");
        return;
    case SIGABRT:
        out.add("SIGABRT");
        return;
    case SIGFPE:
        out.add("SIGFPE");
        return;
    case SIGBUS:
        out.add("SIGBUS");
        return;
    case SIGSEGV:
        out.add("SIGSEGV");
        return;
    default:
        out.add("Signal(");
        out.number(signal);
        out.add(")");
        return;
    }
}

extern "C" void markoraSignalHandler(int signal)
{
    if (claimCrashLog()) {
        Text name;
        signalName(signal, name);
        name.add("\0", 1);
        Text reason;
        reason.add("Received fatal signal ");
        reason.number(signal);
        reason.add("\0", 1);
        writeCrashLog(name.data, reason.data);
        g_crashState.store(2);
    }
    // Die of the same signal, by its default action.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

[[noreturn]] void markoraTerminateHandler()
{
    if (claimCrashLog()) {
        std::string name = "std::terminate";
        std::string reason = "no reason";
        if (const std::type_info* type = abi::__cxa_current_exception_type()) {
            int status = 0;
            char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
            name = status == 0 && demangled ? demangled : type->name();
            std::free(demangled);
            try {
                std::rethrow_exception(std::current_exception());
            } catch (const std::exception& e) {
                if (e.what() && *e.what())
                    reason = e.what();
            } catch (...) {
            }
        }
        writeCrashLog(name.c_str(), reason.c_str());
        // The abort below raises SIGABRT; the claim already taken keeps it from a second log.
        g_crashState.store(2);
    }
    std::abort();
}

void copyInto(char* target, std::size_t capacity, const QByteArray& text)
{
    const std::size_t n = std::min(capacity - 1, std::size_t(text.size()));
    std::memcpy(target, text.constData(), n);
    target[n] = '\0';
}

} // namespace

QString CrashReporter::logFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // Relative paths in XDG variables are to be ignored.
    if (state.isEmpty() || !QDir::isAbsolutePath(state)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            return {};
        state = home + QStringLiteral("/.local/state");
    }
    return QDir::cleanPath(state + QStringLiteral("/Markora/Logs"));
}

void CrashReporter::install()
{
    install(QCoreApplication::applicationVersion(), QString());
}

void CrashReporter::install(const QString& shortVersion, const QString& buildVersion)
{
    const QString folder = logFolder();
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    copyInto(g_logFolder, sizeof g_logFolder, QFile::encodeName(folder));
    copyInto(g_markoraFolder, sizeof g_markoraFolder,
        folder.isEmpty() ? QByteArray() : QFile::encodeName(QFileInfo(folder).path()));

    utsname system = {};
    const QByteArray release = ::uname(&system) == 0 ? QByteArray(system.release) : QByteArray("?");
    const auto orUnknown = [](const QString& text) { return text.isEmpty() ? QByteArray("?") : text.toUtf8(); };
    copyInto(g_headerTop, sizeof g_headerTop, "Markora Crash Report\n====================\nDate:    ");
    copyInto(g_headerBottom, sizeof g_headerBottom,
        "\nVersion: " + orUnknown(shortVersion) + " (" + orUnknown(buildVersion) + ")\nLinux:   " + release + "\n\n");

    // The file name is in local time; the offset is taken now, as localtime is not signal-safe.
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    g_utcOffsetSeconds = local.tm_gmtoff;

    // The first backtrace loads the unwinder, which allocates: do it now, not in a crash.
    void* warmUp[4];
    ::backtrace(warmUp, 4);

    // Its own stack, so a stack overflow can still be logged.
    stack_t alternate = {};
    alternate.ss_sp = g_alternateStack;
    alternate.ss_size = sizeof g_alternateStack;
    ::sigaltstack(&alternate, nullptr);

    g_installed = true;
    std::set_terminate(markoraTerminateHandler);
    struct sigaction action = {};
    action.sa_handler = markoraSignalHandler;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // A fatal signal inside the handler ends the process at once instead of re-entering it.
    for (int signal : kFatalSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
}

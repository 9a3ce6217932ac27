/*
 * Maps the program's arguments to a launch request and back, and writes the usage text, all from
 * one five-row table of request, option word and help line.
 */
#include "app/LaunchArguments.h"

#include <array>

namespace {

// One request per row; `word` is the option without its dashes and also what word() and fromWord()
// carry between processes.
struct Row {
    LaunchRequest request;
    const char* word;
    const char* help;
};

constexpr std::array<Row, 5> kRows{{
    {LaunchRequest::menu, "menu", "opens the menu at the pointer (the default)"},
    {LaunchRequest::toggle, "toggle", "shows or hides the overlay"},
    {LaunchRequest::settings, "settings", "opens the settings window"},
    {LaunchRequest::tutorial, "tutorial", "shows the tutorial"},
    {LaunchRequest::quit, "quit", "ends the running Markora"},
}};
// word() indexes kRows by the enum's value, so the rows must stay in enum order; this check stops
// the build if they are reordered.
static_assert(kRows[0].request == LaunchRequest::menu && kRows[1].request == LaunchRequest::toggle
    && kRows[2].request == LaunchRequest::settings && kRows[3].request == LaunchRequest::tutorial
    && kRows[4].request == LaunchRequest::quit);

} // namespace

std::optional<LaunchRequest> LaunchArguments::parse(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return LaunchRequest::menu;
    // Two or more arguments, or one without the leading dashes such as "-menu" or "menu", are
    // rejected.
    if (arguments.size() != 1 || !arguments.first().startsWith(QLatin1String("--")))
        return std::nullopt;
    // "--toggle" becomes "toggle" after mid(2); a word that matches no row yields nullopt.
    return fromWord(arguments.first().mid(2).toUtf8());
}

QByteArray LaunchArguments::word(LaunchRequest request)
{
    return kRows[static_cast<std::size_t>(request)].word;
}

std::optional<LaunchRequest> LaunchArguments::fromWord(const QByteArray& word)
{
    for (const Row& row : kRows)
        if (word == row.word)
            return row.request;
    return std::nullopt;
}

QString LaunchArguments::usage()
{
    QString text
        = QStringLiteral("usage: markora [option]\nStarted again while it runs, Markora hands the option to the "
                         "running one.\n");
    // The width -9 left-aligns each word in nine columns so the help texts line up: "menu" gets
    // five padding spaces.
    for (const Row& row : kRows)
        text += QStringLiteral("  --%1  %2\n").arg(QLatin1String(row.word), -9).arg(QLatin1String(row.help));
    return text;
}

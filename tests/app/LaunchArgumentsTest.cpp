/*
 * Tests LaunchArguments: parse accepts no argument, which means the menu, or exactly one of five
 * known double-dash options written in lower case, and refuses everything else. word and fromWord
 * turn each request into its bare word and back, and usage lists every option.
 */
#include "app/LaunchArguments.h"

#include <gtest/gtest.h>

namespace {

TEST(LaunchArgumentsTest, OneKnownOptionOrNoneAnythingElseIsRefused)
{
    struct Case {
        QStringList arguments;
        std::optional<LaunchRequest> request;
    };
    // A bare word, another case, a lone "--", two options together and an unknown option all give
    // nullopt.
    const Case cases[] = {
        {{}, LaunchRequest::menu},
        {{QStringLiteral("--menu")}, LaunchRequest::menu},
        {{QStringLiteral("--toggle")}, LaunchRequest::toggle},
        {{QStringLiteral("--settings")}, LaunchRequest::settings},
        {{QStringLiteral("--tutorial")}, LaunchRequest::tutorial},
        {{QStringLiteral("--quit")}, LaunchRequest::quit},
        {{QStringLiteral("settings")}, std::nullopt},
        {{QStringLiteral("--Settings")}, std::nullopt},
        {{QStringLiteral("--")}, std::nullopt},
        {{QStringLiteral("--settings"), QStringLiteral("--quit")}, std::nullopt},
        {{QStringLiteral("--help")}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchArguments::parse(c.arguments), c.request) << c.arguments.join(u' ').toStdString();
}

TEST(LaunchArgumentsTest, EveryRequestTravelsAsAWordAndComesBack)
{
    for (const LaunchRequest r : {LaunchRequest::menu, LaunchRequest::toggle, LaunchRequest::settings,
             LaunchRequest::tutorial, LaunchRequest::quit}) {
        // Every request must survive the trip to its word and back, and usage must name its
        // option.
        EXPECT_EQ(LaunchArguments::fromWord(LaunchArguments::word(r)), r);
        EXPECT_TRUE(
            LaunchArguments::usage().contains(QStringLiteral("--") + QString::fromLatin1(LaunchArguments::word(r))));
    }
    // Unknown words are refused, including empty text and text with spaces.
    EXPECT_EQ(LaunchArguments::fromWord(""), std::nullopt);
    EXPECT_EQ(LaunchArguments::fromWord("rm -rf"), std::nullopt);
}

} // namespace

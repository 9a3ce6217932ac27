/*
 * Drives ReviewManager::recordCompletedSession through a fixture over in-memory preferences and a
 * requester that only records versions. Each completed session raises a stored count; the fourth
 * asks for a review once and stores the version, after which nothing more is counted until the
 * application version changes. The request itself is posted, so each hide runs the event loop
 * once.
 */
#include "app/ReviewManager.h"

#include "platform/InMemoryPreferences.h"
#include "platform/ReviewRequester.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Keeps every version it is asked about, in order, so tests check both how many requests were made
// and for which version.
struct RecordingRequester final : ReviewRequester {
    QStringList versions;
    void requestReview(const QString& version) override { versions << version; }
};

class ReviewPrompt : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application version is global to the process; it is saved and set to 1.4.0 here and
        // restored in TearDown so cases do not leak into each other.
        m_savedVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0"));
    }
    void TearDown() override { QCoreApplication::setApplicationVersion(m_savedVersion); }

    // One hide of the overlay, with the request's turn of the loop.
    void hide()
    {
        ReviewManager::recordCompletedSession(prefs, requester);
        // Without this turn of the loop the posted request would not yet have reached the
        // requester.
        QCoreApplication::processEvents();
    }
    double count() const { return prefs.doubleValue(QStringLiteral("reviewPromptSessionCount")); }
    std::optional<QString> lastVersion() const { return prefs.stringValue(QStringLiteral("reviewPromptLastVersion")); }

    InMemoryPreferences prefs;
    RecordingRequester requester;
    QString m_savedVersion;
};

TEST_F(ReviewPrompt, FourthHideAsksOnceForThisVersion)
{
    for (int i = 1; i <= 3; ++i) {
        hide();
        EXPECT_EQ(count(), i);
        EXPECT_FALSE(lastVersion());
    }
    EXPECT_TRUE(requester.versions.isEmpty());
    hide();
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(lastVersion(), QStringLiteral("1.4.0"));
    EXPECT_EQ(requester.versions, QStringList{QStringLiteral("1.4.0")});
    for (int i = 0; i < 5; ++i)
        hide();
    EXPECT_EQ(count(), 4) << "nothing is counted once this version has asked";
    EXPECT_EQ(requester.versions.size(), 1);
}

TEST_F(ReviewPrompt, NewVersionAsksOnItsFirstHide)
{
    for (int i = 0; i < 4; ++i)
        hide();
    // The stored count of 4 climbs to 5 and asks at once for the new version, rather than waiting
    // for four more hides.
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));
    hide();
    EXPECT_EQ(count(), 5);
    EXPECT_EQ(lastVersion(), QStringLiteral("1.5.0"));
    EXPECT_EQ(requester.versions, (QStringList{QStringLiteral("1.4.0"), QStringLiteral("1.5.0")}));
}

TEST_F(ReviewPrompt, NoVersionCountsAsUnknownOnce)
{
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(ReviewManager::appVersion(), QStringLiteral("unknown"));
    for (int i = 0; i < 6; ++i)
        hide();
    EXPECT_EQ(requester.versions, QStringList{QStringLiteral("unknown")});
    EXPECT_EQ(lastVersion(), QStringLiteral("unknown"));
}

// Text, negative and NaN counts read as no count, so one hide leaves 1; a stored 2.6 loses its
// fraction and one hide leaves 3. None reaches four, so no review is asked for.
TEST_F(ReviewPrompt, OddStoredCountsStartFromNothing)
{
    const struct {
        const char* label;
        PreferenceValue stored;
        double after;
    } cases[] = {
        {"text", PreferenceValue(QStringLiteral("7")), 1},
        {"negative", PreferenceValue(-3.0), 1},
        {"not a number", PreferenceValue(std::nan("")), 1},
        {"fraction", PreferenceValue(2.6), 3},
    };
    for (const auto& c : cases) {
        prefs.setValue(QStringLiteral("reviewPromptSessionCount"), c.stored);
        prefs.removeValue(QStringLiteral("reviewPromptLastVersion"));
        hide();
        EXPECT_EQ(count(), c.after) << c.label;
    }
    EXPECT_TRUE(requester.versions.isEmpty());
}

TEST_F(ReviewPrompt, RequestWaitsForTheNextTurnOfTheLoop)
{
    // A stored 3 makes this call the fourth session, yet the request only arrives with the next
    // processEvents.
    prefs.setDouble(QStringLiteral("reviewPromptSessionCount"), 3);
    ReviewManager::recordCompletedSession(prefs, requester);
    EXPECT_TRUE(requester.versions.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(requester.versions.size(), 1);
}

} // namespace

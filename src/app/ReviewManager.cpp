/*
 * Counts completed overlay sessions in the preferences and asks the ReviewRequester for a review
 * once the count exceeds three. The current version is then stored, and while it is the stored
 * version, sessions are neither counted nor prompted.
 */
#include "app/ReviewManager.h"

#include "platform/Preferences.h"
#include "platform/ReviewRequester.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cmath>

namespace {

const QString kSessionCount = QStringLiteral("reviewPromptSessionCount");
const QString kLastVersion = QStringLiteral("reviewPromptLastVersion");
constexpr double kUsesBeforeAsking = 3;

// A stored count that is not a sensible whole number counts as none.
double storedCount(const Preferences& preferences)
{
    const double count = preferences.doubleValue(kSessionCount);
    // A stored 2.7 reads as 2, while NaN, infinity, zero or a negative value all read as 0.
    return std::isfinite(count) && count > 0 ? std::floor(count) : 0;
}

} // namespace

QString ReviewManager::appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("unknown") : version;
}

void ReviewManager::recordCompletedSession(Preferences& preferences, ReviewRequester& requester)
{
    const QString version = appVersion();
    // The count is never reset, so after an upgrade the very first hide asks again: 4 becomes 5,
    // which is above 3.
    if (preferences.stringValue(kLastVersion) == version)
        return;
    const double count = storedCount(preferences) + 1;
    preferences.setDouble(kSessionCount, count);
    // Counts of 1, 2 and 3 only record; the fourth hide asks.
    if (count > kUsesBeforeAsking) {
        preferences.setString(kLastVersion, version);
        requestReview(requester);
    }
}

void ReviewManager::requestReview(ReviewRequester& requester)
{
    const QString version = appVersion();
    auto ask = [version, &requester] { requester.requestReview(version); };
    // Queued on the application when one exists, so `requester` must outlive the call; otherwise
    // it runs at once.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, ask, Qt::QueuedConnection);
    else
        ask();
}

#pragma once

#include <QString>

class Preferences;
class ReviewRequester;

// Asks for a rating once the overlay has been shown and hidden a few times, at most once per
// version. Counts live in the preferences.
class ReviewManager {
public:
    ReviewManager() = delete;

    // Main thread; called on every hide of the overlay.
    static void recordCompletedSession(Preferences& preferences, ReviewRequester& requester);
    // Hands the request to `requester` on the next turn of the main loop.
    static void requestReview(ReviewRequester& requester);
    // The application's version, or "unknown" when it has none.
    static QString appVersion();
};

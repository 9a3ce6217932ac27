#pragma once

#include <QString>

class ReviewRequester;

// Asks for a rating once the overlay has been shown and hidden a few times, at most once per
// version. Counts live in the shared preferences.
class ReviewManager {
public:
    ReviewManager() = delete;

    // Main thread; called on every hide of the overlay.
    static void recordCompletedSession();
    // Hands the request to the requester on the next turn of the main loop.
    static void requestReview();
    // The application's version, or "unknown" when it has none.
    static QString appVersion();

    // Tests swap the requester; null puts back the console one.
    static void setRequester(ReviewRequester* requester);
};

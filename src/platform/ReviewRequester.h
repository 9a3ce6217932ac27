#pragma once

#include <QString>

// Asks for a rating of the given version. Linux has no store prompt, so the desktop form
// only says so on the console.
class ReviewRequester {
public:
    virtual ~ReviewRequester() = default;
    virtual void requestReview(const QString& version) = 0;
};

class ConsoleReviewRequester final : public ReviewRequester {
public:
    void requestReview(const QString& version) override;
};

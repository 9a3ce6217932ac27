#pragma once

#include "platform/ReviewRequester.h"

// Asks nobody: tests.
class NullReviewRequester final : public ReviewRequester {
public:
    void requestReview(const QString&) override;
};

/*
 * Prints the review request with its version to standard output, flushed at once.
 */
#include "platform/ReviewRequester.h"

#include <cstdio>

void ConsoleReviewRequester::requestReview(const QString& version)
{
    std::printf("⭐ Review requested for version %s\n", version.toUtf8().constData());
    std::fflush(stdout);
}

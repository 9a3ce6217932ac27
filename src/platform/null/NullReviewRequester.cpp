#include "platform/null/NullReviewRequester.h"

void NullReviewRequester::requestReview(const QString&)
{
}

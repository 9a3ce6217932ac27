#include "platform/null/NullDesktopNotifier.h"

void NullDesktopNotifier::post(const QString&, const QString&)
{
}

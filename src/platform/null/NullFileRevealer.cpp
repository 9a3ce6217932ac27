#include "platform/null/NullFileRevealer.h"

void NullFileRevealer::reveal(const QString&)
{
}

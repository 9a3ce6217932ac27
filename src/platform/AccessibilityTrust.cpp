/*
 * Keeps one process-wide trust object, replaceable through setShared; with none set, shared()
 * creates and returns a default one.
 */
#include "platform/AccessibilityTrust.h"

namespace {
AccessibilityTrust* g_shared = nullptr;
}

AccessibilityTrust& AccessibilityTrust::shared()
{
    if (!g_shared) {
        static AccessibilityTrust granted;
        g_shared = &granted;
    }
    return *g_shared;
}

void AccessibilityTrust::setShared(AccessibilityTrust* trust)
{
    g_shared = trust;
}

#pragma once

// Whether the desktop lets us watch keys sent to other programs. X11 always does; the
// prompt exists for desktops that ask the user first.
class AccessibilityTrust {
public:
    virtual ~AccessibilityTrust() = default;

    virtual bool isProcessTrusted() const { return true; }
    virtual void requestTrustPrompt() { }
};

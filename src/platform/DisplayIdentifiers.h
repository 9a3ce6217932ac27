#pragma once

#include <QtGlobal>

class QScreen;

// A nonzero number per screen object, never reused in a run: screen names are not unique
// (two Xvfb screens are both "screen").
class DisplayIdentifiers {
public:
    // 0 only for no screen.
    static quint32 displayID(QScreen* screen);
};

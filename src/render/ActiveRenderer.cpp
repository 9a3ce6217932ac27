/*
 * Stores the active renderer kind, signalling listeners only when it actually changes.
 */
#include "render/ActiveRenderer.h"

void ActiveRenderer::setKind(Kind kind)
{
    // A repeated kind emits nothing, so each listener hears each change once.
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged(kind);
}

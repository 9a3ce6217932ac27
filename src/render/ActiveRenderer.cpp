#include "render/ActiveRenderer.h"

ActiveRenderer& ActiveRenderer::shared()
{
    static ActiveRenderer renderer;
    return renderer;
}

void ActiveRenderer::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged(kind);
}

#pragma once

#include <QObject>

// Which renderer draws the canvases: the vector renderer unless the OpenGL one was asked for
// and came up. The canvases set it; the settings window names it. One for the program, which
// the composition hands to both.
class ActiveRenderer final : public QObject {
    Q_OBJECT
public:
    enum class Kind { vector, gpu };

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

signals:
    void kindChanged(ActiveRenderer::Kind kind);

private:
    Kind m_kind = Kind::vector;
};

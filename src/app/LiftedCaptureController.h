#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <functional>

class DrawingState;
class QScreen;
class InteractionModeManager;
struct PlatformServices;

// Cut & move: a band on a canvas is captured on that canvas's display without our windows
// and lifted into a panel of its own there, leaving a patch of its edge colour behind. Owns
// those panels, newest last.
class LiftedCaptureController final : public QObject {
    Q_OBJECT
public:
    // The canvas window that is `window`, or the main canvas when it is none of ours.
    using CanvasLookup = std::function<QWidget*(const QObject* window)>;

    LiftedCaptureController(
        PlatformServices& platform, DrawingState& state, InteractionModeManager& mode, CanvasLookup canvasFor);
    ~LiftedCaptureController() override;

    // `window` is the canvas window the band was drawn on.
    void handleCaptureAndLift(const QRectF& viewRect, const QObject* window = nullptr);
    // Also drops the captures still under way: they belonged to a use of the overlay that ended.
    void dismissAll();
    void dismissLast();

    QList<QWidget*> panels() const;
    bool isEmpty() const { return m_captures.isEmpty(); }

    // The mean colour of the border ring of the picture drawn into a 120-pixel square.
    static QColor sampleEdgeColor(const QImage& picture);

private:
    struct LiftedCapture {
        QPointer<QWidget> panel;
        QUuid coverID;
    };

    void captureAndLift(const QRectF& viewRect, const QRectF& screenRect, QWidget* canvas);
    void lift(const QRectF& viewRect, const QRectF& screenRect, const QImage& picture, QScreen* screen);
    void show(const QImage& picture, const QRectF& floatingRect, const QUuid& coverID, QScreen* screen);

    DrawingState& m_state;
    InteractionModeManager& m_mode;
    PlatformServices& m_platform;
    CanvasLookup m_canvasFor;
    QList<LiftedCapture> m_captures;
    // Counts the ends of uses (hide, undo, redo, clear all); a capture lifts only within its own.
    quint64 m_use = 0;
};

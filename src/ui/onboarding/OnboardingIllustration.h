#pragma once

#include "ui/onboarding/OnboardingLoop.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

class Scheduler;

// One tutorial page's animated picture, painted about its widget's centre. The pager sets the
// page transition (scale and fade); the picture's own motion runs only while it is on screen.
class OnboardingIllustration : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAreaHeight = 210;
    // Room around the area for rings, glows and the transition's growth.
    static constexpr int kOverflow = 60;

    explicit OnboardingIllustration(Scheduler& scheduler, QWidget* parent = nullptr);
    ~OnboardingIllustration() override;

    QSize sizeHint() const override;
    void setPresentation(double scale, double opacity);
    double presentationScale() const { return m_scale; }
    double presentationOpacity() const { return m_opacity; }
    // Off its page for good: its motion stops and does not start again.
    void leave();
    bool isLeaving() const { return m_leaving; }
    bool isLooping() const { return m_loop && m_loop->isRunning(); }
    // The picture at its present state, its centre at (0, 0).
    virtual void paintIllustration(QPainter& painter) = 0;
    // Where the picture's own motion can reach, about its centre; by default the whole widget.
    virtual QRectF motionArea() const;
    // The widget's part that `area` (about the picture's centre) covers as presented now.
    QRect widgetArea(const QRectF& area) const;

protected:
    // The clock the picture's motion runs on.
    Scheduler& scheduler() const { return m_scheduler; }
    // The timed script that runs while the picture is on screen.
    void setLoop(std::vector<OnboardingLoop::Step> steps);
    // A frame of the picture's own motion: repaints only where it can reach.
    void updateMotion();
    // On screen and off; by default they start and stop the script.
    virtual void startMotion();
    virtual void stopMotion();
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Paints `area` of the picture into the frame image.
    void paintFrame(const QRect& area);

    Scheduler& m_scheduler;
    QImage m_frame; // the widget's pixels, kept between frames
    double m_scale = 1;
    double m_opacity = 1;
    bool m_leaving = false;
    std::unique_ptr<OnboardingLoop> m_loop;
};

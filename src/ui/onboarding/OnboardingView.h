#pragma once

#include "ui/AnimatedValue.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class OnboardingButton;
class OnboardingIllustration;
class Preferences;
class Scheduler;

// The first-run tutorial: four pages, each an animated picture with a title and a short text,
// stepped through with Back and Next (or Return) under a row of page dots. Next on the last page
// remembers that the tutorial was seen and calls `onDismiss`; the host hides the window.
class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 580;
    static constexpr int kPageCount = 4;

    struct Step {
        const char* title;
        const char* body;
    };
    // The page texts, shown as they stand; "%1" is where the default hotkey's key names go.
    static constexpr std::array<Step, kPageCount> obSteps{{
        {"Welcome to Markora",
            "Annotate anything on your screen in real time — perfect for presentations, code reviews, and live "
            "demos."},
        {"Activate with a Hotkey",
            "Press %1 anywhere to show or hide the drawing overlay. You can change this shortcut in Settings."},
        {"Two Modes, One Tap",
            "Switch between Draw mode to annotate freely, and Interact mode to click through to apps underneath."},
        {"Every Tool You Need",
            "Pen, Highlighter, Shapes, Text, Laser Pointer and more — all in a sleek floating toolbar right by your "
            "side."},
    }};

    // A page's body as the user reads it: it always names the default hotkey, whatever is set.
    static QString bodyText(int step);

    // Finishing it is stored in `preferences`, before `onDismiss` runs.
    OnboardingView(
        Preferences& preferences, Scheduler& scheduler, std::function<void()> onDismiss, QWidget* parent = nullptr);
    ~OnboardingView() override;

    // The view as its own fixed 520 × 580 window, the way the tray program opens it.
    static OnboardingView* createWindow(
        Preferences& preferences, Scheduler& scheduler, std::function<void()> onDismiss);

    int step() const { return m_step; }
    bool hoverBack() const;
    bool hoverNext() const;
    OnboardingButton* backButton() const { return m_back; }
    OnboardingButton* nextButton() const { return m_next; }
    // The current page's picture; pictures of pages just left fade out beside it for a moment.
    OnboardingIllustration* illustration() const;
    int pictureCount() const;

    // Next moves one page on, or finishes on the last page; Back moves one page back.
    void next();
    void back();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Page;

    void setStep(int step);
    void finish();
    std::unique_ptr<Page> makePage(int step, bool animated);
    void pruneLeftPages();
    void layoutChildren();
    double columnTopFor(const Page& page) const;
    void paintText(QPainter& painter, const Page& page, double top) const;
    void paintDots(QPainter& painter, double y) const;
    // The window's glass at its size and pixel ratio.
    const QImage& glass();

    Preferences& m_preferences;
    // The pictures' motion runs on it.
    Scheduler& m_scheduler;
    std::function<void()> m_onDismiss;
    int m_step = 0;
    std::vector<std::unique_ptr<Page>> m_pages;
    std::array<std::unique_ptr<AnimatedValue>, kPageCount> m_dots;
    AnimatedValue m_backPresence;
    AnimatedValue m_columnTop;
    OnboardingButton* m_back = nullptr;
    OnboardingButton* m_next = nullptr;
    QImage m_glass;
};

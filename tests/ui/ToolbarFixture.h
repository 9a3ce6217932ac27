/*
 * Gives each toolbar test fresh collaborators. In-memory preferences and a manual scheduler feed
 * the drawing state and the tooltip controller. Tests drive them directly and read back what
 * widgets built on them do.
 */
#pragma once

#include "platform/InMemoryPreferences.h"
#include "platform/ManualScheduler.h"
#include "platform/WindowSystem.h"
#include "state/DrawingState.h"
#include "state/InteractionModeManager.h"
#include "ui/AnimatedValue.h"
#include "ui/ToolTooltipController.h"
#include "ui/ToolbarLook.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

// A drawing state, a mode holder, a window system, the toolbar's look and a tooltip controller
// on a manual clock; animations jump.
class ToolbarFixture : public ::testing::Test {
protected:
    // The animation switch is static on AnimatedValue, so TearDown turns it back on; otherwise one
    // test's setting would carry into the next.
    void SetUp() override { AnimatedValue::setAnimationsEnabled(false); }
    void TearDown() override { AnimatedValue::setAnimationsEnabled(true); }

    // A null point, (0,0) included, means the widget's centre, so a click at exactly the top-left
    // corner cannot be asked for.
    static void click(QWidget* widget, QPoint at = {})
    {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at.isNull() ? widget->rect().center() : at);
    }
    static void hover(QWidget* widget)
    {
        QEnterEvent enter(QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)), widget->mapToGlobal(QPointF(1, 1)));
        QApplication::sendEvent(widget, &enter);
    }
    static void leave(QWidget* widget)
    {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }

    InMemoryPreferences preferences;
    ManualScheduler scheduler;
    WindowSystem windows;
    // Members are built in declaration order, so preferences and scheduler must be declared above
    // the state built from them.
    DrawingState state{preferences, scheduler};
    InteractionModeManager mode;
    ToolbarLook look;
    ToolTooltipController tooltips{scheduler};
};

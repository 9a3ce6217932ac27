#pragma once

#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>

// The four resize handles of a box, in the order they are laid out and painted.
enum class HandlePos { topLeft, topRight, bottomLeft, bottomRight };

// Where a box's corner handles sit, which one a point takes and the box a corner drag gives.
// The canvas selection and the cut & move panel share the geometry but not its rules: the
// panel's dots sit inside its frame, and a too short side is made up at different edges.
class CornerHandles {
public:
    static constexpr std::array kPositions{
        HandlePos::topLeft, HandlePos::topRight, HandlePos::bottomLeft, HandlePos::bottomRight};

    // The dots centred on the box's corners, or inside the box and flush with its corners.
    enum class Placement { onCorners, insideCorners };
    // Where the reach of two handles overlaps: the one laid out later (painted on top) or the
    // one laid out first takes the point.
    enum class Overlap { laterWins, earlierWins };
    // Which edges make up a side shorter than the minimum: the right one for the width always,
    // the bottom or the top one for the height.
    enum class MakeUp { rightAndBottom, rightAndTop };

    struct Rule {
        double diameter;
        // The dot's circle takes the pointer this much beyond its edge, on every side.
        double hitGrow;
        Placement placement;
        Overlap overlap;
        double minimumSide;
        MakeUp makeUp;
    };

    constexpr explicit CornerHandles(const Rule& rule)
        : m_rule(rule)
    {
    }

    const Rule& rule() const { return m_rule; }
    QPointF centre(HandlePos handle, const QRectF& box) const;
    // The dot's square.
    QRectF dot(HandlePos handle, const QRectF& box) const;
    std::optional<HandlePos> at(QPointF point, const QRectF& box) const;
    // The box a drag of `handle` by `travel` gives: the two edges that meet at the corner follow
    // the pointer, then the minimum is made up as the rule says.
    QRectF resized(HandlePos handle, const QRectF& start, QPointF travel) const;

private:
    Rule m_rule;
};

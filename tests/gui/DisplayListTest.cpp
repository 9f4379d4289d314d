/*
 * Checks that a display list keeps fills, texts and lines in the order they were added, joins
 * connected lines of one color into polylines, and stops at a fixed number of points. The first
 * tests add single lines and compare the recorded points with worked examples. The later ones fill
 * two lists from the same points, one with AddLine segment by segment and one with AddPolyline,
 * and require equal results, so AddLine serves as the reference for the batch call.
 */
#include "DisplayList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Pairs compare with == and GoogleTest prints them, so a mismatch shows the coordinates of both
// polylines.
std::vector<std::pair<int, int>> PointsOf(const TDisplayList::TPolyline& line) {
    std::vector<std::pair<int, int>> points;
    for (const TPoint& p : line.Points) {
        points.emplace_back(p.X, p.Y);
    }
    return points;
}

TEST(DisplayList, JoinsConnectedLinesAndMergesStraightRuns) {
    TDisplayList list;
    list.AddLine({0, 0}, {1, 1}, clBlue);
    list.AddLine({1, 1}, {3, 3}, clBlue);         // straight on: replaces (1, 1)
    list.AddLine({3, 3}, {4, 3}, clBlue);         // turns
    // This line lies on the level of the one before but runs the other way. Dropping (4, 3) here
    // would leave (3, 3) to (2, 3) and lose the stretch up to x = 4.
    list.AddLine({4, 3}, {2, 3}, clBlue);         // turns back: kept, not merged
    list.AddLine({2, 3}, {2, 9}, RGB(127, 0, 0)); // another color: a new polyline
    list.AddLine({5, 5}, {6, 6}, RGB(127, 0, 0)); // not connected: a new polyline
    // An ASSERT, because the lines below index polylines 0 to 2.
    ASSERT_EQ(list.Polylines().size(), 3u);
    using P = std::vector<std::pair<int, int>>;
    EXPECT_EQ(PointsOf(list.Polylines()[0]), (P{{0, 0}, {3, 3}, {4, 3}, {2, 3}}));
    EXPECT_EQ(list.Polylines()[0].Color, clBlue);
    // The point (2, 3) is stored twice, as the end of the blue polyline and as the start of this
    // one.
    EXPECT_EQ(PointsOf(list.Polylines()[1]), (P{{2, 3}, {2, 9}}));
    EXPECT_EQ(PointsOf(list.Polylines()[2]), (P{{5, 5}, {6, 6}}));
    EXPECT_FALSE(list.Full());
}

TEST(DisplayList, KeepsTheOrderOfFillsTextsAndLines) {
    TDisplayList list;
    list.AddFill({0, 0, 10, 10}, clWindow);
    list.AddLine({0, 5}, {9, 5}, clBlack);
    list.AddText({1, 1, 20, 14}, "0.50", TFont{}, clWindow);
    list.AddLine({0, 6}, {9, 6}, clBlack); // after a text: a new polyline
    using K = TDisplayList::TKind;
    std::vector<K> kinds;
    for (const auto& item : list.Items()) {
        kinds.push_back(item.Kind);
    }
    EXPECT_EQ(kinds, (std::vector<K>{K::Fill, K::Polyline, K::Text, K::Polyline}));
    // Texts are numbered apart from the items: the only text is number 0 here, though it is the
    // third item.
    EXPECT_EQ(list.Texts()[0].Text, "0.50");
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.Points(), 0u);
}

TEST(DisplayList, StopsAtItsBoundAndSaysSo) {
    TDisplayList list;
    // A zigzag never merges: one point per line.
    list.AddLine({0, 0}, {1, 1}, clBlue);
    // The first line gives two points, and each pass adds one: from (1, 1) to (2, 0), then to (3,
    // 1), and so on. The loop therefore ends with exactly kMaxPoints points.
    for (std::size_t i = 2; list.Points() < TDisplayList::kMaxPoints; ++i) {
        list.AddLine({static_cast<int>(i - 1), static_cast<int>((i - 1) % 2)},
                     {static_cast<int>(i), static_cast<int>(i % 2)}, clBlue);
    }
    // Holding exactly kMaxPoints is not yet Full. The flag rises when a line finds no room, as the
    // black one below does: another color and another place need a polyline of their own.
    EXPECT_FALSE(list.Full());
    list.AddLine({0, 0}, {0, 1}, clBlack);
    EXPECT_TRUE(list.Full());
    EXPECT_EQ(list.Points(), TDisplayList::kMaxPoints);
    list.Clear();
    EXPECT_FALSE(list.Full());
}

// AddPolyline must build the list that AddLine builds segment by segment.
TEST(DisplayList, APolylineBatchRecordsWhatItsLinesRecord) {
    using Pts = std::vector<TPoint>;
    const TColor red = RGB(127, 0, 0);
    // Each case starts from a blue polyline (0, 0), (4, 4). In the first one (5, 5) and (6, 6) go
    // straight on and leave only (6, 6), while the turn to (6, 9), the way back to (6, 2) and the
    // turn to (7, 2) are kept: five points in all.
    const struct {
        const char* name;
        TPoint from;
        Pts points;
        TColor color;
    } cases[] = {
        {"continues the last line", {4, 4}, {{5, 5}, {6, 6}, {6, 9}, {6, 2}, {7, 2}}, clBlue},
        {"repeated points left out", {4, 4}, {{4, 4}, {5, 5}, {5, 5}, {7, 7}, {7, 7}}, clBlue},
        {"only repeats", {4, 4}, {{4, 4}, {4, 4}}, clBlue},
        {"another color", {4, 4}, {{4, 5}, {4, 6}, {5, 6}}, red},
        {"not connected", {0, 9}, {{1, 9}, {2, 8}, {3, 9}}, clBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDisplayList lines;
        TDisplayList batch;
        for (TDisplayList* list : {&lines, &batch}) {
            list->AddLine({0, 0}, {2, 2}, clBlue);
            list->AddLine({2, 2}, {4, 4}, clBlue);
        }
        TPoint pen = c.from;
        for (const TPoint& to : c.points) {
            // The reference skips steps that do not move, so AddPolyline has to leave out repeated
            // points by itself. With only repeats, both lists stay as they were.
            if (to.X != pen.X || to.Y != pen.Y) {
                lines.AddLine(pen, to, c.color);
            }
            pen = to;
        }
        batch.AddPolyline(c.from, c.points.data(), c.points.size(), c.color);
        ASSERT_EQ(batch.Polylines().size(), lines.Polylines().size());
        for (std::size_t i = 0; i < lines.Polylines().size(); ++i) {
            EXPECT_EQ(PointsOf(batch.Polylines()[i]), PointsOf(lines.Polylines()[i]));
            EXPECT_EQ(batch.Polylines()[i].Color, lines.Polylines()[i].Color);
        }
        EXPECT_EQ(batch.Points(), lines.Points());
    }
}

// Batches are joined in when the list is next looked at or added to otherwise: they keep their
// place among fills, texts and lines, a line may continue them, and a clear drops them.
TEST(DisplayList, APolylineBatchKeepsItsPlace) {
    const std::vector<TPoint> first = {{1, 1}, {2, 2}, {3, 2}};
    const std::vector<TPoint> second = {{5, 0}, {5, 3}};
    TDisplayList lines;
    TDisplayList batch;
    // Only the polylines depend on batched; the fill, the text and the last line are added alike,
    // so a difference between the two lists comes from the batch call.
    auto build = [&](TDisplayList& list, bool batched) {
        list.AddFill({0, 0, 10, 10}, clWindow);
        auto polyline = [&](TPoint from, const std::vector<TPoint>& points) {
            if (batched) {
                list.AddPolyline(from, points.data(), points.size(), clBlue);
                return;
            }
            for (const TPoint& to : points) {
                list.AddLine(from, to, clBlue);
                from = to;
            }
        };
        polyline({0, 0}, first);
        list.AddText({1, 1, 20, 14}, "0.50", TFont{}, clWindow);
        polyline({5, -2}, second);
        // The second polyline thus shrinks to (5, -2), (5, 9), with both (5, 0) and (5, 3) merged
        // away.
        list.AddLine({5, 3}, {5, 9}, clBlue); // straight on from the batch's last line
    };
    build(lines, false);
    build(batch, true);
    ASSERT_EQ(batch.Items().size(), lines.Items().size());
    for (std::size_t i = 0; i < lines.Items().size(); ++i) {
        EXPECT_EQ(batch.Items()[i].Kind, lines.Items()[i].Kind) << i;
    }
    ASSERT_EQ(batch.Polylines().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(PointsOf(batch.Polylines()[i]), PointsOf(lines.Polylines()[i]));
    }
    EXPECT_EQ(batch.Points(), lines.Points());
    // Nothing reads the list between this batch and Clear, so Clear has to drop points that may
    // still wait to be joined in.
    batch.AddPolyline({0, 0}, first.data(), first.size(), clBlue);
    batch.Clear();
    EXPECT_TRUE(batch.Empty());
    EXPECT_EQ(batch.Points(), 0u);
}

TEST(DisplayList, APolylineBatchStopsAtTheBound) {
    // A zigzag never merges: one point per line, so the bound falls inside the last batch.
    auto zigzag = [](std::size_t first, std::size_t count) {
        std::vector<TPoint> points;
        for (std::size_t i = first; i < first + count; ++i) {
            points.push_back({static_cast<int>(i % 1000), static_cast<int>(i % 2)});
        }
        return points;
    };
    // The origin and the head - 1 points of start make head points. That leaves room for four of
    // the ten points in tail.
    const std::size_t head = TDisplayList::kMaxPoints - 4;
    const std::vector<TPoint> start = zigzag(1, head - 1);
    const std::vector<TPoint> tail = zigzag(head, 10);
    TDisplayList lines;
    TDisplayList batch;
    for (TDisplayList* list : {&lines, &batch}) {
        list->AddPolyline({0, 0}, start.data(), start.size(), clBlue);
    }
    ASSERT_EQ(batch.Points(), head);
    TPoint pen = start.back();
    for (const TPoint& to : tail) {
        lines.AddLine(pen, to, clBlue);
        pen = to;
    }
    batch.AddPolyline(start.back(), tail.data(), tail.size(), clBlue);
    EXPECT_TRUE(batch.Full());
    EXPECT_EQ(batch.Points(), TDisplayList::kMaxPoints);
    // Both lists must be cut at the same point, not merely hold the same number of points.
    EXPECT_EQ(PointsOf(batch.Polylines().back()), PointsOf(lines.Polylines().back()));
}

} // namespace

#include "DisplayList.h"

#include <cstdint>

void TDisplayList::Clear() {
    m_items.clear();
    m_fills.clear();
    m_texts.clear();
    m_polylines.clear();
    m_points = 0;
    m_full = false;
}

bool TDisplayList::Room(std::size_t points) {
    if (m_full || m_points + points > MaxPoints) {
        m_full = true;
        return false;
    }
    m_points += points;
    return true;
}

void TDisplayList::AddFill(const TRect& rect, TColor color) {
    if (!Room(2)) {
        return;
    }
    m_items.push_back({TKind::Fill, m_fills.size()});
    m_fills.push_back({rect, color});
}

void TDisplayList::AddText(const TRect& box, const std::string& text, const TFont& font,
                           TColor background) {
    if (!Room(2)) {
        return;
    }
    m_items.push_back({TKind::Text, m_texts.size()});
    m_texts.push_back({box, text, font, background});
}

void TDisplayList::AddLine(TPoint from, TPoint to, TColor color) {
    if (m_full) {
        return;
    }
    if (!m_items.empty() && m_items.back().Kind == TKind::Polyline) {
        TPolyline& line = m_polylines.back();
        const TPoint last = line.Points.back();
        if (line.Color == color && last.X == from.X && last.Y == from.Y) {
            if (line.Points.size() >= 2) {
                // Straight on: the cross product of the two steps is 0 and they point one way.
                const TPoint before = line.Points[line.Points.size() - 2];
                const std::int64_t ax = std::int64_t{last.X} - before.X;
                const std::int64_t ay = std::int64_t{last.Y} - before.Y;
                const std::int64_t bx = std::int64_t{to.X} - last.X;
                const std::int64_t by = std::int64_t{to.Y} - last.Y;
                if (ax * by == ay * bx && ax * bx + ay * by > 0) {
                    line.Points.back() = to;
                    return;
                }
            }
            if (Room(1)) {
                line.Points.push_back(to);
            }
            return;
        }
    }
    if (!Room(2)) {
        return;
    }
    m_items.push_back({TKind::Polyline, m_polylines.size()});
    m_polylines.push_back({color, {from, to}});
}

void TDisplayList::AddPolyline(TPoint from, const TPoint* points, std::size_t count, TColor color) {
    std::size_t i = 0;
    while (i < count && points[i].X == from.X && points[i].Y == from.Y) {
        ++i;
    }
    if (i == count || m_full) {
        return;
    }
    // The first line starts or continues a polyline, which then ends at that line's end.
    AddLine(from, points[i], color);
    if (m_full) {
        return;
    }
    std::vector<TPoint>& line = m_polylines.back().Points;
    for (from = points[i++]; i < count; ++i) {
        const TPoint to = points[i];
        if (to.X == from.X && to.Y == from.Y) {
            continue;
        }
        const TPoint before = line[line.size() - 2];
        const std::int64_t ax = std::int64_t{from.X} - before.X;
        const std::int64_t ay = std::int64_t{from.Y} - before.Y;
        const std::int64_t bx = std::int64_t{to.X} - from.X;
        const std::int64_t by = std::int64_t{to.Y} - from.Y;
        if (ax * by == ay * bx && ax * bx + ay * by > 0) {
            line.back() = to;
        } else if (Room(1)) {
            line.push_back(to);
        } else {
            return;
        }
        from = to;
    }
}

#include "DisplayList.h"

#include "Memory.h"

#include <cstdint>

namespace {

// StraightOn for steps of any length: their products reach 2^66.
[[gnu::noinline]] bool StraightOnFar(std::int64_t px, std::int64_t py, std::int64_t qx,
                                     std::int64_t qy) {
    __extension__ using Wide = __int128;
    return Wide{px} * qy == Wide{py} * qx && Wide{px} * qx + Wide{py} * qy > 0;
}

// The step last → to goes straight on from before → last: the cross product of the two steps
// is 0 and they point one way.
inline bool StraightOn(TPoint before, TPoint last, TPoint to) {
    const std::int64_t px = std::int64_t{last.X} - before.X;
    const std::int64_t py = std::int64_t{last.Y} - before.Y;
    const std::int64_t qx = std::int64_t{to.X} - last.X;
    const std::int64_t qy = std::int64_t{to.Y} - last.Y;
    // Steps below 2^30 (every step on an image): products below 2^60, in 64 bits.
    constexpr std::uint64_t bias = std::uint64_t{1} << 30;
    if (((static_cast<std::uint64_t>(px) + bias) | (static_cast<std::uint64_t>(py) + bias) |
         (static_cast<std::uint64_t>(qx) + bias) | (static_cast<std::uint64_t>(qy) + bias)) <
        2 * bias) {
        return px * qy == py * qx && px * qx + py * qy > 0;
    }
    return StraightOnFar(px, py, qx, qy);
}

} // namespace

void TDisplayList::Clear() {
    if (!m_keepStorage) {
        m_keepStorage = true;
        *this = TDisplayList();
        ReturnFreeMemory();
        return;
    }
    // The polylines' storage is kept for the next picture, up to a bound: a plot drawn again
    // and again then allocates (and faults in) nothing.
    for (TPolyline& line : m_polylines) {
        const std::size_t capacity = line.Points.capacity();
        if (m_spareCapacity + capacity <= kMaxSparePoints) {
            m_spareCapacity += capacity;
            line.Points.clear();
            m_spare.push_back(std::move(line.Points));
        }
    }
    m_pending.clear();
    m_pendingPoints.clear();
    m_items.clear();
    m_fills.clear();
    m_texts.clear();
    m_polylines.clear();
    m_points = 0;
    m_full = false;
}

void TDisplayList::ReleaseStorage() {
    m_spare = {};
    m_spareCapacity = 0;
    m_keepStorage = false;
    ReturnFreeMemory();
}

void TDisplayList::AddFill(const TRect& rect, TColor color) {
    Joined();
    if (!Room(2)) {
        return;
    }
    m_items.push_back({TKind::Fill, m_fills.size()});
    m_fills.push_back({rect, color});
}

void TDisplayList::AddText(const TRect& box, const std::string& text, const TFont& font,
                           TColor background) {
    Joined();
    if (!Room(2)) {
        return;
    }
    m_items.push_back({TKind::Text, m_texts.size()});
    m_texts.push_back({box, text, font, background});
}

void TDisplayList::AddLine(TPoint from, TPoint to, TColor color) {
    Joined();
    JoinLine(from, to, color);
}

void TDisplayList::AddPolyline(TPoint from, const TPoint* points, std::size_t count, TColor color) {
    if (m_pendingPoints.size() + count > kMaxPendingPoints) {
        JoinPending();
        if (count > kMaxPendingPoints) {
            JoinPolyline(from, points, count, color);
            return;
        }
    }
    if (m_full || count == 0) {
        return;
    }
    m_pending.push_back({from, color, m_pendingPoints.size(), count});
    m_pendingPoints.insert(m_pendingPoints.end(), points, points + count);
}

void TDisplayList::JoinPending() {
    for (const TPending& line : m_pending) {
        JoinPolyline(line.From, m_pendingPoints.data() + line.First, line.Count, line.Color);
    }
    m_pending.clear();
    m_pendingPoints.clear();
}

void TDisplayList::JoinLine(TPoint from, TPoint to, TColor color) {
    if (m_full) {
        return;
    }
    if (!m_items.empty() && m_items.back().Kind == TKind::Polyline) {
        TPolyline& line = m_polylines.back();
        const TPoint last = line.Points.back();
        if (line.Color == color && last.X == from.X && last.Y == from.Y) {
            if (line.Points.size() >= 2 &&
                StraightOn(line.Points[line.Points.size() - 2], last, to)) {
                line.Points.back() = to;
                return;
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
    std::vector<TPoint> points;
    if (!m_spare.empty()) {
        points = std::move(m_spare.back());
        m_spare.pop_back();
        m_spareCapacity -= points.capacity();
    }
    points.push_back(from);
    points.push_back(to);
    m_items.push_back({TKind::Polyline, m_polylines.size()});
    m_polylines.push_back({color, std::move(points)});
}

void TDisplayList::JoinPolyline(TPoint from, const TPoint* points, std::size_t count,
                                TColor color) {
    std::size_t i = 0;
    while (i < count && points[i].X == from.X && points[i].Y == from.Y) {
        ++i;
    }
    if (i == count || m_full) {
        return;
    }
    // The first line starts or continues a polyline, which then ends at that line's end.
    JoinLine(from, points[i], color);
    if (m_full) {
        return;
    }
    // The rest is appended as it is and then joined in place (the joined points never run
    // ahead of those read), within the bound, the polyline's last two points kept at hand.
    std::vector<TPoint>& line = m_polylines.back().Points;
    std::size_t size = line.size();
    line.insert(line.end(), points + i + 1, points + count);
    TPoint* const out = line.data();
    const std::size_t end = line.size();
    const std::size_t budget = kMaxPoints - m_points;
    std::size_t added = 0;
    TPoint before = out[size - 2];
    TPoint last = out[size - 1];
    for (std::size_t read = size; read < end; ++read) {
        const TPoint to = out[read];
        if (to.X == last.X && to.Y == last.Y) {
            continue;
        }
        if (StraightOn(before, last, to)) {
            out[size - 1] = to;
        } else if (added < budget) {
            out[size++] = to;
            ++added;
            before = last;
        } else {
            m_full = true;
            break;
        }
        last = to;
    }
    m_points += added;
    line.resize(size);
}

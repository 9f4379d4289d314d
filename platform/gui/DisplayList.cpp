#include "DisplayList.h"

#include "Memory.h"

#include <algorithm>
#include <cstdint>
#include <new>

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
    // The arena keeps its storage for the next picture: a plot drawn again and again then
    // allocates (and faults in) nothing.
    m_arena.clear();
    m_joined = 0;
    m_pending.clear();
    m_pendingPoints = 0;
    m_items.clear();
    m_fills.clear();
    m_texts.clear();
    m_lines.clear();
    m_polylines.clear();
    m_polylinesShown = false;
    m_points = 0;
    m_full = false;
}

void TDisplayList::ReleaseStorage() {
    m_keepStorage = false;
}

const std::vector<TDisplayList::TPolyline>& TDisplayList::Polylines() const {
    Joined();
    if (!m_polylinesShown) {
        m_polylines.clear();
        m_polylines.reserve(m_lines.size());
        for (const TLine& line : m_lines) {
            m_polylines.push_back(
                {line.Color, std::span<const TPoint>(m_arena.data() + line.First, line.Count)});
        }
        m_polylinesShown = true;
    }
    return m_polylines;
}

void TDisplayList::Reserve(std::size_t points) {
    try {
        m_arena.reserve(std::min(points, kMaxStoragePoints));
    } catch (const std::bad_alloc&) {
        // Grown as it records.
    }
}

void TDisplayList::Grow(std::size_t points) {
    const std::size_t need = m_arena.size() + points;
    if (need > m_arena.capacity()) {
        m_arena.reserve(std::max(need, std::min(2 * m_arena.capacity(), kMaxStoragePoints)));
    }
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

// The points go into the arena as they are, the pen first; a long polyline in pieces, each
// starting from the last point of the one before, which records the same lines.
// Memory running out stops the recording as the bound does, with what was kept as it came lost:
// the list then says it is full, and this may run on a canvas's drawing thread, where an
// exception would end the program.
void TDisplayList::AddPolyline(TPoint from, const TPoint* points, std::size_t count, TColor color) {
    m_polylinesShown = false; // the arena may move
    try {
        while (count > 0) {
            const std::size_t piece = std::min(count, kMaxPendingPoints - 1);
            if (m_pendingPoints + piece + 1 > kMaxPendingPoints) {
                JoinPending();
            }
            if (m_full) {
                return;
            }
            // Only these two allocate; the points then go where there is room for them.
            Grow(piece + 1);
            m_pending.push_back({color, m_arena.size(), piece});
            m_arena.push_back(from);
            m_arena.insert(m_arena.end(), points, points + piece);
            m_pendingPoints += piece + 1;
            from = points[piece - 1];
            points += piece;
            count -= piece;
        }
    } catch (const std::bad_alloc&) {
        m_full = true;
        m_pending.clear();
        m_pendingPoints = 0;
        m_arena.resize(m_joined);
    }
}

void TDisplayList::JoinPending() {
    for (const TLine& line : m_pending) {
        JoinInPlace(line.First, line.Count, line.Color);
    }
    m_pending.clear();
    m_pendingPoints = 0;
    m_arena.resize(m_joined);
}

void TDisplayList::JoinLine(TPoint from, TPoint to, TColor color) {
    if (m_full) {
        return;
    }
    m_polylinesShown = false;
    if (!m_items.empty() && m_items.back().Kind == TKind::Polyline) {
        // The last polyline ends where the joined points end.
        TLine& line = m_lines.back();
        const TPoint last = m_arena[m_joined - 1];
        if (line.Color == color && last.X == from.X && last.Y == from.Y) {
            if (line.Count >= 2 && StraightOn(m_arena[m_joined - 2], last, to)) {
                m_arena[m_joined - 1] = to;
                return;
            }
            if (Room(1)) {
                Put(to);
                ++line.Count;
            }
            return;
        }
    }
    if (!Room(2)) {
        return;
    }
    // Room for both points first, and the line taken back if its item cannot be: whatever
    // throws leaves the list whole.
    if (m_joined + 2 > m_arena.size()) {
        Grow(m_joined + 2 - m_arena.size());
    }
    m_lines.push_back({color, m_joined, 2});
    try {
        m_items.push_back({TKind::Polyline, m_lines.size() - 1});
    } catch (...) {
        m_lines.pop_back();
        throw;
    }
    Put(from);
    Put(to);
}

void TDisplayList::JoinInPlace(std::size_t first, std::size_t count, TColor color) {
    const TPoint from = m_arena[first];
    const std::size_t begin = first + 1;
    const std::size_t end = begin + count;
    std::size_t read = begin;
    while (read < end && m_arena[read].X == from.X && m_arena[read].Y == from.Y) {
        ++read;
    }
    if (read == end || m_full) {
        return;
    }
    // The first line starts or continues a polyline, which then ends at that line's end; it
    // writes at most two points, at or before the pen and the point it reads.
    JoinLine(from, m_arena[read], color);
    if (m_full) {
        return;
    }
    ++read;
    // The rest is joined in place within the bound, the polyline's last two points kept at hand.
    TPoint* const out = m_arena.data();
    std::size_t size = m_joined;
    const std::size_t budget = kMaxPoints - m_points;
    std::size_t added = 0;
    TPoint before = out[size - 2];
    TPoint last = out[size - 1];
    for (; read < end; ++read) {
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
    m_lines.back().Count += size - m_joined;
    m_joined = size;
}

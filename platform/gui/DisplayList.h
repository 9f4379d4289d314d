// What a canvas drew, as vectors in pixel coordinates and in the order drawn: fills, texts and
// connected lines, so that a picture can be written again as vectors (SVG) over the same pixels.
#pragma once

#include "Graphics.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

class TDisplayList {
  public:
    struct TFill {
        TRect Rect;
        TColor Color = 0;
    };
    struct TText {
        TRect Box; // the background, of the brush color
        std::string Text;
        TFont Font;
        TColor Background = 0;
    };
    // Connected one-pixel lines of one color, from the first point through every later one. The
    // points lie in the list's own storage: valid until the list is next added to or cleared.
    struct TPolyline {
        TColor Color = 0;
        std::span<const TPoint> Points;
    };
    enum class TKind { Fill, Text, Polyline };
    struct TItem {
        TKind Kind;
        std::size_t Index; // into Fills(), Texts() or Polylines()
    };

    // Points kept at most (about 128 MB); beyond, the list stops recording and says it is full.
    static constexpr std::size_t kMaxPoints = std::size_t{16} << 20;
    // The most points the storage holds: every point the list may keep, and those of polylines
    // not yet joined in (at most 16 MB).
    static constexpr std::size_t kMaxStoragePoints = kMaxPoints + (std::size_t{2} << 20);

    // Empties the list. The points' storage is kept for the next picture, unless ReleaseStorage
    // was called since the last Clear.
    void Clear();
    // Lets the picture's storage go at the next Clear instead of keeping it for reuse: for a
    // picture that will not be drawn again the same way (a cancelled command's), whose storage
    // could hold a hundred megabytes until the program ends.
    void ReleaseStorage();
    // Makes room at once for a picture of about `points` polyline points (at most what the list
    // holds), so that recording it does not grow the storage step by step, copying what it
    // holds at every step. Only a hint: without the memory, the list grows as it records.
    void Reserve(std::size_t points);
    void AddFill(const TRect& rect, TColor color);
    void AddText(const TRect& box, const std::string& text, const TFont& font, TColor background);
    // A line from one point to another. It continues the last polyline when that has the color
    // and ends where the line starts; a line straight on in the same direction replaces the last
    // point instead of adding one.
    void AddLine(TPoint from, TPoint to, TColor color);
    // AddLine from `from` to each point in turn, leaving out points equal to the one before:
    // the same list, built without looking up the last polyline for every line. The points are
    // only kept as they come, and joined into the list when it is next looked at or added to
    // otherwise: most pictures are cleared again unseen.
    void AddPolyline(TPoint from, const TPoint* points, std::size_t count, TColor color);

    // Something drawn was not recorded, because the list reached kMaxPoints (or memory ran out).
    bool Full() const { return Joined().m_full; }
    bool Empty() const { return Joined().m_items.empty(); }
    std::size_t Points() const { return Joined().m_points; }

    const std::vector<TItem>& Items() const { return Joined().m_items; }
    const std::vector<TFill>& Fills() const { return Joined().m_fills; }
    const std::vector<TText>& Texts() const { return Joined().m_texts; }
    const std::vector<TPolyline>& Polylines() const;

  private:
    // A polyline's points: m_arena[First, First + Count).
    struct TLine {
        TColor Color = 0;
        std::size_t First = 0;
        std::size_t Count = 0;
    };
    // Points kept as they came at most (16 MB); more are joined first.
    static constexpr std::size_t kMaxPendingPoints = kMaxStoragePoints - kMaxPoints;

    // The list with the kept polylines joined in: the same list, looked at.
    const TDisplayList& Joined() const {
        if (!m_pending.empty()) {
            const_cast<TDisplayList*>(this)->JoinPending();
        }
        return *this;
    }
    void JoinPending();
    void JoinLine(TPoint from, TPoint to, TColor color);
    // Joins the pending polyline whose pen is at m_arena[first] and whose points follow it, in
    // place: what is joined never runs ahead of what is read.
    void JoinInPlace(std::size_t first, std::size_t count, TColor color);
    // Room in the arena for `points` more, grown without running past its bound.
    void Grow(std::size_t points);
    // Writes the next joined point, over the pending ones or at the arena's end.
    void Put(TPoint point) {
        if (m_joined < m_arena.size()) {
            m_arena[m_joined] = point;
        } else {
            Grow(1);
            m_arena.push_back(point);
        }
        ++m_joined;
    }

    bool Room(std::size_t points) {
        if (m_full || m_points + points > kMaxPoints) {
            m_full = true;
            return false;
        }
        m_points += points;
        return true;
    }

    std::vector<TItem> m_items;
    std::vector<TFill> m_fills;
    std::vector<TText> m_texts;
    std::vector<TLine> m_lines;
    std::size_t m_points = 0;
    bool m_full = false;
    bool m_keepStorage = true;
    // Every polyline's points in order: joined ones in [0, m_joined), the pending ones after.
    // One block, kept from picture to picture: a plot drawn again allocates (and faults in)
    // nothing.
    std::vector<TPoint> m_arena;
    std::size_t m_joined = 0;
    // Polylines kept as they came, in the arena after the joined points: each its pen at
    // First, then Count points.
    std::vector<TLine> m_pending;
    std::size_t m_pendingPoints = 0; // in the arena after m_joined
    // The polylines as they are shown, made when looked at.
    mutable std::vector<TPolyline> m_polylines;
    mutable bool m_polylinesShown = false;
};

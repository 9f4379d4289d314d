// What a canvas drew, as vectors in pixel coordinates and in the order drawn: fills, texts and
// connected lines, so that a picture can be written again as vectors (SVG) over the same pixels.
#pragma once

#include "Graphics.h"

#include <cstddef>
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
    // Connected one-pixel lines of one color, from the first point through every later one.
    struct TPolyline {
        TColor Color = 0;
        std::vector<TPoint> Points;
    };
    enum class TKind { Fill, Text, Polyline };
    struct TItem {
        TKind Kind;
        std::size_t Index; // into Fills(), Texts() or Polylines()
    };

    // Points kept at most (about 128 MB); beyond, the list stops recording and says it is full.
    static constexpr std::size_t kMaxPoints = std::size_t{16} << 20;

    // Empties the list. The polylines' storage is kept for the next picture, unless
    // ReleaseStorage was called since the last Clear.
    void Clear();
    // Gives back the storage kept for reuse now, and the picture's own at the next Clear: for a
    // picture that will not be drawn again the same way (a cancelled command's), whose storage
    // could hold a hundred megabytes until the program ends.
    void ReleaseStorage();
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

    // Something drawn was not recorded, because the list reached kMaxPoints.
    bool Full() const { return Joined().m_full; }
    bool Empty() const { return Joined().m_items.empty(); }
    std::size_t Points() const { return Joined().m_points; }

    const std::vector<TItem>& Items() const { return Joined().m_items; }
    const std::vector<TFill>& Fills() const { return Joined().m_fills; }
    const std::vector<TText>& Texts() const { return Joined().m_texts; }
    const std::vector<TPolyline>& Polylines() const { return Joined().m_polylines; }

  private:
    // A polyline kept as it came: From, then m_pendingPoints[First, First + Count).
    struct TPending {
        TPoint From;
        TColor Color = 0;
        std::size_t First = 0;
        std::size_t Count = 0;
    };
    // Points kept as they came at most (16 MB); more are joined first.
    static constexpr std::size_t kMaxPendingPoints = std::size_t{2} << 20;

    // The list with the kept polylines joined in: the same list, looked at.
    const TDisplayList& Joined() const {
        if (!m_pending.empty()) {
            const_cast<TDisplayList*>(this)->JoinPending();
        }
        return *this;
    }
    void JoinPending();
    void JoinLine(TPoint from, TPoint to, TColor color);
    void JoinPolyline(TPoint from, const TPoint* points, std::size_t count, TColor color);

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
    std::vector<TPolyline> m_polylines;
    std::size_t m_points = 0;
    bool m_full = false;
    // Emptied polylines' storage, for reuse: at most what the list may hold, which a plot drawn
    // again takes again at once.
    static constexpr std::size_t kMaxSparePoints = kMaxPoints;
    std::vector<std::vector<TPoint>> m_spare;
    std::size_t m_spareCapacity = 0;
    bool m_keepStorage = true;
    std::vector<TPending> m_pending;
    std::vector<TPoint> m_pendingPoints;
};

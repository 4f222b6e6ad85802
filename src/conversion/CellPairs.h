// The pairs a walk names, kept in walk order and found again a row of cells at a
// time: the one structure of pairs of every conversion. Those that read or write the
// map band by band take each band's cells together, and still know every pair's place
// in the walk (the tie-break); tiles-to-map in memory copies a batch of pairs row of
// cells by row of cells, which fills the map front to back.
#pragma once

#include "platform/Limits.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesselvar {

struct CellPair {
    std::int32_t mapColumn, mapRow, tileColumn, tileRow;
};

class CellPairs {
public:
    // One pair of the walk, in walk order; its place is the number of pairs before it.
    void Add(std::int32_t mapColumn, std::int32_t mapRow, std::int32_t tileColumn, std::int32_t tileRow)
    {
        pairs_.push_back(CellPair{mapColumn, mapRow, tileColumn, tileRow});
        grouped_ = false;
    }

    // Room for count pairs, made before the walk (at most the limit's reservedPairs at
    // once: more grow as they come).
    void Reserve(std::uint64_t count)
    {
        pairs_.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, CurrentLimits().reservedPairs)));
    }

    std::size_t Size() const { return pairs_.size(); }
    // How many rows of cells the pairs reach into: InRow(row) is empty from this row on.
    std::int32_t Rows() const
    {
        Group();
        return rowStart_.empty() ? 0 : static_cast<std::int32_t>(rowStart_.size() - 1);
    }
    // Forgets every pair (a batch made), keeping the room.
    void Clear()
    {
        pairs_.clear();
        grouped_ = false;
    }
    const CellPair& operator[](std::size_t place) const { return pairs_[place]; }

    // The places of the pairs in row of cells `row`, in walk order (column by column).
    struct Places {
        const std::size_t* first;
        const std::size_t* last;
        const std::size_t* begin() const { return first; }
        const std::size_t* end() const { return last; }
        std::size_t size() const { return static_cast<std::size_t>(last - first); }
    };
    Places InRow(std::int32_t row) const
    {
        Group();
        if (row < 0 || static_cast<std::size_t>(row) + 1 >= rowStart_.size())
            return {nullptr, nullptr};
        const std::size_t* places = order_.data();
        return {places + rowStart_[static_cast<std::size_t>(row)],
                places + rowStart_[static_cast<std::size_t>(row) + 1]};
    }

private:
    // A stable counting sort by row of cells, made when rows are first asked for after pairs were added.
    void Group() const
    {
        if (grouped_)
            return;
        std::int32_t rows = 0;
        for (const CellPair& p : pairs_)
            rows = p.mapRow >= rows ? p.mapRow + 1 : rows;
        rowStart_.assign(static_cast<std::size_t>(rows) + 1, 0);
        for (const CellPair& p : pairs_)
            if (p.mapRow >= 0)
                ++rowStart_[static_cast<std::size_t>(p.mapRow) + 1];
        for (std::size_t r = 1; r < rowStart_.size(); ++r)
            rowStart_[r] += rowStart_[r - 1];
        order_.resize(rowStart_.back());
        std::vector<std::size_t> next(rowStart_.begin(), rowStart_.end() - 1);
        for (std::size_t k = 0; k < pairs_.size(); ++k)
            if (pairs_[k].mapRow >= 0)
                order_[next[static_cast<std::size_t>(pairs_[k].mapRow)]++] = k;
        grouped_ = true;
    }

    std::vector<CellPair> pairs_;
    mutable std::vector<std::size_t> rowStart_;
    mutable std::vector<std::size_t> order_;
    mutable bool grouped_ = true;
};

}  // namespace tesselvar

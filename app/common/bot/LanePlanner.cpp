/*
 * Chooses the sideways position for the crowd's leader by dynamic programming over the track
 * ahead. Elements are grouped into rows, and for each row a table keeps the best outcome per pair
 * of lane and crowd colour, each built from the reachable cells of the row before. A cell's worth
 * is its predicted crowd size plus a score that holds the penalties so far. Hazard losses come
 * from asking the forecast where each part will be when each member arrives. The elements must
 * arrive sorted by near end, and colour indices hold only within one planning call, which refills
 * the colour list.
 */
#include "app/common/bot/LanePlanner.h"

#include <algorithm>
#include <cmath>

#include "game/crowd/ColorEquality.h"

namespace {

constexpr float kRowDepth = 0.8f;        // elements starting this close along the track are met together
constexpr float kMemberGap = 0.3f;       // spacing assumed for members not yet in the file
// Charged for a row that leaves nobody. It stays far above the -1e8 mark below which a cell counts
// as unreached, so a losing lane can still be chosen when there is no better one.
constexpr float kDeadScore = -1000.0f;
constexpr int kMaxColours = 6;
constexpr float kFinishOffCentre = 0.5f;  // score lost per unit off the finish's middle
constexpr float kSwayCost = 0.02f;        // per unit of sideways movement: no needless weaving
constexpr float kCornerLock = 3.0f;       // how far behind the leader members cut its corners
constexpr float kSpinStep = 0.02f;        // seconds between looks at a member crossing a spinning bar

bool sameColour(const glm::vec4& a, const glm::vec4& b) { return colorsEqual(a, b); }

}  // namespace

// Index 0 is the crowd's colour at the start of the plan. Once the list is full, a new colour also
// gets 0, which keeps the index below kMaxColours, the stride of the state table.
int LanePlanner::colourIndex(const glm::vec4& c) {
    for (size_t i = 0; i < colours_.size(); ++i)
        if (sameColour(colours_[i], c)) return static_cast<int>(i);
    if (colours_.size() >= kMaxColours) return 0;
    colours_.push_back(c);
    return static_cast<int>(colours_.size() - 1);
}

std::vector<LanePlanner::Row> LanePlanner::rowsOf(const std::vector<TrackElement>& ahead, float leaderZ, float lock) {
    std::vector<Row> rows;
    for (const TrackElement& el : ahead) {
        // Passed by the leader: the file follows its line, but the members close behind it cut the
        // corner when it turns, so a hazard holds the leader's lane until they are through too.
        const bool hazard = el.kind == TrackElement::Kind::Hazard;
        if (el.zMax < leaderZ - (hazard ? lock : 0.1f)) continue;
        // Depth is measured from the row's first element, not the last one added: starts at 10.0
        // and 10.7 share a row, while 11.0 lies beyond 10.8 and opens a new one. This is why the
        // input must be sorted by zMin.
        if (rows.empty() || el.zMin > rows.back().zMin + kRowDepth) rows.push_back(Row{el.zMin, el.zMax, false, {}});
        Row& row = rows.back();
        row.zMax = std::max(row.zMax, el.zMax);
        row.elements.push_back(el);
        if (hazard) row.hazard = true;
    }
    return rows;
}

int LanePlanner::hazardHits(const TrackElement& part, float x, int count, const Situation& s,
                            const HazardForecast& forecast) {
    const auto it = forecast.parts().find(part.key);
    // A part the forecast has not recorded costs nothing.
    if (it == forecast.parts().end()) return 0;
    const HazardForecast::Part& p = it->second;
    const auto err = s.timingError.find(part.key);
    const double offset = err == s.timingError.end() ? 0.0 : err->second;
    const float zc = 0.5f * (part.zMin + part.zMax);
    eng::Bounds box;
    box.min = glm::vec3(x - kHazardMargin, s.groundY, part.zMin - kMemberHalfWidth);
    box.max = glm::vec3(x + kHazardMargin, s.groundY + kMemberHeight, part.zMax + kMemberHalfWidth);
    const float speed = std::max(s.speed, 0.5f);
    // Seconds a member takes to clear the part, its own width included: a part 0.46 deep at speed
    // 4.2 gives (0.46 + 0.38) / 4.2 = 0.2 s.
    const float crossing = (part.zMax - part.zMin + 2.0f * kMemberHalfWidth) / speed;
    int hits = 0;
    const bool spin = p.beat == HazardForecast::Part::Beat::Spin;
    const float spinReach = p.halfLength + p.halfThickness + kHazardMargin;
    // Lanes the part cannot reach are dismissed before the loop over members. A bar whose hub is
    // more than one unit above or below the crowd's ground is ignored as well.
    if (spin && (std::fabs(p.hubY - s.groundY) > 1.0f || std::fabs(x - p.hubX) > spinReach)) return 0;
    if (!spin && (x + kHazardMargin < p.reachMinX || x - kHazardMargin > p.reachMaxX)) return 0;
    float lastZ = s.memberZ.empty() ? s.leaderZ : s.memberZ.back();
    for (int i = 0; i < count; ++i) {
        // The count may exceed the known members, since earlier rows can have added some. With
        // three known places, the fourth member is put 0.3 behind the last, the fifth 0.6.
        const float z = i < static_cast<int>(s.memberZ.size()) ? s.memberZ[static_cast<size_t>(i)]
                                                              : lastZ - kMemberGap * static_cast<float>(i + 1 - s.memberZ.size());
        if (z > part.zMax + kMemberHalfWidth) continue;  // this member is already past
        // The moment this member reaches the part's middle, shifted by the player's timing error:
        // 8.4 units away at speed 4.2 is two seconds from now.
        const double t = s.now + (zc - z) / speed + offset;
        bool hit = false;
        if (spin) {
            // Follow the member across the bar's circle.
            const float dz = std::sqrt(std::max(spinReach * spinReach - (x - p.hubX) * (x - p.hubX), 0.0f));
            // Runs along the chord that this lane cuts through the bar's reach, giving each point
            // its own arrival time. The step is a distance, 0.084 at speed 4.2, and the lower
            // bound on speed keeps it above zero so the loop ends.
            for (float along = -dz; along <= dz && !hit; along += kSpinStep * speed)
                hit = forecast.spinHits(p, x, p.hubZ + along, kHazardMargin, s.now + (p.hubZ + along - z) / speed + offset);
            if (hit) ++hits;
            continue;
        }
        // Samples entry, middle and exit: with a crossing of 0.2 s, the times are t - 0.1, t and t
        // + 0.1. A member is counted once however many samples hit.
        for (int k = -1; k <= 1 && !hit; ++k) hit = forecast.mayHit(p, box, t + 0.5 * k * crossing);
        if (hit) ++hits;
    }
    return hits;
}

// `colour` comes in as the index before the row and leaves as the one after it. The result can be
// below zero; targetX turns anything under 0.5 into an empty crowd.
float LanePlanner::crowdAfter(const Row& row, float x, int& colour, float count, float& penalty, const Situation& s,
                              const HazardForecast& forecast) {
    using Kind = TrackElement::Kind;
    float change = 0.0f;
    // Paired choices: only one of a pair is met; running between two, the worse one may be.
    std::unordered_map<uint64_t, float> pairChange;
    // Unpaired elements add up, while a pair contributes its lower value: a lane touching both +10
    // and -5 of one pair is planned as -5.
    auto choose = [&](const TrackElement& el, float delta) {
        if (el.pairKey == 0) {
            change += delta;
            return;
        }
        auto [it, fresh] = pairChange.emplace(el.pairKey, delta);
        if (!fresh) it->second = std::min(it->second, delta);
    };
    int newColour = colour;
    bool onArea = false, areaOfColour = true;
    for (const TrackElement& el : row.elements) {
        if (!el.covers(x, kMemberHalfWidth)) continue;
        // Compared with the colour the crowd brings into the row. Paint met in this row counts
        // only from the next row on.
        const bool mine = sameColour(el.colour, colours_[static_cast<size_t>(colour)]);
        switch (el.kind) {
            case Kind::AddGate: choose(el, static_cast<float>(el.number)); break;
            // Capped at the incoming crowd, so a gate that removes 50 from a crowd of 12 costs 12.
            case Kind::RemoveGate: choose(el, -std::min(static_cast<float>(el.number), count)); break;
            case Kind::StackGroup: choose(el, mine ? static_cast<float>(el.number) : -1.0f); break;
            case Kind::JoinGroup: choose(el, static_cast<float>(el.number)); break;
            case Kind::TradeGroup: choose(el, -std::min(static_cast<float>(el.number), count)); break;
            case Kind::EnemyFigure: change += mine ? 1.0f : -1.0f; break;
            case Kind::PaintGate: newColour = colourIndex(el.colour); break;
            case Kind::ColourArea:
                onArea = true;
                areaOfColour = areaOfColour && mine;
                break;
            case Kind::ArenaArea:
                onArea = true;
                areaOfColour = areaOfColour && el.number == 1;
                break;
            case Kind::Hazard: break;
            case Kind::Finish: penalty += kFinishOffCentre * std::fabs(x - el.centreX()); break;
        }
    }
    // The switch above sees only what the lane touches, so a lane that misses the finish gets its
    // pull towards the middle here.
    for (const TrackElement& el : row.elements)
        if (el.kind == Kind::Finish && !el.covers(x, 0.0f)) penalty += kFinishOffCentre * std::fabs(x - el.centreX());
    for (const auto& entry : pairChange) change += entry.second;
    // Hits are counted for the crowd as it enters the row, before the row's gains and losses.
    int hits = 0;
    for (const TrackElement& el : row.elements)
        if (el.kind == Kind::Hazard) hits += hazardHits(el, x, static_cast<int>(std::lround(count)), s, forecast);
    float after = count + change - static_cast<float>(hits);
    // The area applies last, to what the gates and hazards leave: 10 + 5 - 1 = 14 becomes 28 on a
    // matching area and 2.8 on another. Touching several areas needs all of them to match.
    if (onArea) after = areaOfColour ? after * 2.0f : after * 0.2f;
    colour = newColour;
    return after;
}

float LanePlanner::targetX(const std::vector<TrackElement>& ahead, const Situation& s, const HazardForecast& forecast) {
    colours_.clear();
    colours_.push_back(s.colour);
    const float fileLength = s.memberZ.empty() ? 0.0f : std::max(s.leaderZ - s.memberZ.back(), 0.0f);
    const float lock = std::min(fileLength, kCornerLock);
    const std::vector<Row> rows = rowsOf(ahead, s.leaderZ, lock);
    if (rows.empty()) return s.leaderX;
    const float speed = std::max(s.speed, 0.5f);
    // A state's index is lane * kMaxColours + colour, so dividing by kMaxColours gives the lane
    // back: 62 is lane 10 with colour 2.
    const int states = kLanes * kMaxColours;
    std::vector<std::vector<State>> table(rows.size(), std::vector<State>(static_cast<size_t>(states)));
    const float count0 = static_cast<float>(std::max<size_t>(s.memberZ.size(), 1));

    for (size_t r = 0; r < rows.size(); ++r) {
        const Row& row = rows[r];
        // A row the player has settled on a lane for allows that lane only.
        float settledX = 0.0f;
        bool settled = false;
        for (const TrackElement& el : row.elements) {
            auto it = s.settled.find(el.key);
            if (it != s.settled.end()) {
                settledX = it->second;
                settled = true;
            }
        }
        const bool inside = row.zMin <= s.leaderZ;
        // When no lane can be reached as planned, any lane will do (the player hurries).
        for (int relax = 0; relax < 2; ++relax) {
        if (relax == 1) {
            bool any = false;
            for (const State& st : table[r]) any = any || st.score > -1e8f;
            if (any) break;
            settled = false;
        }
        for (int lane = 0; lane < kLanes; ++lane) {
            const float x = laneX(lane);
            // Lanes are 0.105 apart, so a tolerance of half that leaves the lane nearest to the
            // settled place.
            if (settled && std::fabs(x - settledX) > LanePlanner::kOuterLane / (kLanes - 1) + 1e-3f) continue;
            // In a row already begun, the leader may keep its lane or shift by about one: from x =
            // 0, only -0.105, 0 and 0.105 pass.
            if (relax == 0 && inside && std::fabs(x - s.leaderX) > 0.11f) continue;
            // Best way to reach this lane from the previous row (or from the leader).
            for (int from = (r == 0 ? -1 : 0); from < (r == 0 ? 0 : states); ++from) {
                float prevScore = 0.0f, prevCount = count0, prevX = s.leaderX, gapZ = row.zMin - s.leaderZ;
                int colour = 0;
                if (from >= 0) {
                    const State& prev = table[r - 1][static_cast<size_t>(from)];
                    if (prev.score <= -1e8f) continue;
                    prevScore = prev.score;
                    prevCount = prev.count;
                    colour = prev.colour;
                    prevX = laneX(from / kMaxColours);
                    // After a hazard row the leader holds its lane for `lock` more units, which
                    // leaves less distance for moving sideways.
                    gapZ = row.zMin - rows[r - 1].zMax - (rows[r - 1].hazard ? lock : 0.0f);
                }
                // Sideways distance possible before the row starts: a gap of 4.2 at speed 4.2 and
                // side speed 2.5 gives 2.58. With no gap, the 0.08 is less than one lane step, so
                // the lane must stay the same.
                const float reach = s.sideSpeed * std::max(gapZ, 0.0f) / speed + 0.08f;
                if (relax == 0 && !inside && std::fabs(x - prevX) > reach) continue;
                float penalty = kSwayCost * std::fabs(x - prevX);
                int colourAfter = colour;
                float count = crowdAfter(row, x, colourAfter, prevCount, penalty, s, forecast);
                float score = prevScore - penalty;
                if (count < 0.5f) {
                    score += kDeadScore;
                    count = 0.0f;
                }
                State& cell = table[r][static_cast<size_t>(lane * kMaxColours + colourAfter)];
                const float total = score + count;
                // Only the best path into each lane and colour survives. Keeping colours apart
                // lets a costly paint gate win later; on a tie the earlier path stays.
                if (total > cell.score + cell.count) {
                    cell = State{score, count, colourAfter, from};
                }
            }
        }
        }
    }
    // Pick the best end state and walk back to the first row.
    int best = -1;
    float bestValue = -1e18f;
    for (int i = 0; i < states; ++i) {
        const State& st = table.back()[static_cast<size_t>(i)];
        if (st.score <= -1e8f) continue;
        const float v = st.score + st.count;
        if (v > bestValue) {
            bestValue = v;
            best = i;
        }
    }
    if (best < 0) return s.leaderX;
    // Follows `from` back until `best` indexes the first row, whose lane is the one to run on now.
    for (size_t r = rows.size() - 1; r > 0; --r) best = table[r][static_cast<size_t>(best)].from;
    return laneX(best / kMaxColours);
}

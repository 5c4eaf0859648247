#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/rail/RailCoupler.h"
#include "platform/rail/RailVehicle.h"
#include "platform/rail/RailWorld.h"

#include <algorithm>
#include <numeric>

namespace rh {

namespace {

// Bounds the recursion where segments are so short that the distance limit alone would let it go
// very deep.
constexpr int kMaxSearchDepth = 64;
constexpr double kEndTolerance = 1e-6;

double MassOf(const RailConsist& consist) {
    double mass = 0.0;
    for (const RailConsist::Member& member : consist.members) {
        mass += member.vehicle->Mass();
    }
    return mass;
}

// How far a vehicle reaches from its origin towards growing path coordinates (or the other way).
double Reach(const RailVehicle& vehicle, int orientation, bool towards_growing) {
    // With orientation -1 and towards_growing true the two sides differ, so the rear offset
    // counts; with -1 and false they agree, and the front offset does.
    const bool front_side = (orientation > 0) == towards_growing;
    return (front_side ? vehicle.front_bogie_offset : vehicle.rear_bogie_offset) + vehicle.end_overhang;
}

// Where a follower found on the rails stands: the lead's path grown to reach it, and its coordinate on that path.
struct Found {
    TrackPath path;
    double coordinate;
};

// How the follower's train joins: `sigma` is +1 when it runs with the lead's path; `follower_at` is the follower's
// coordinate on the lead's path before the coupling distance is applied.
struct Placement {
    int sigma = 1;
    double follower_at = 0.0;
};

// No member of the consist stands beyond `coordinate` towards growing path coordinates.
bool NothingBeyond(const RailConsist& consist, double coordinate) {
    return std::all_of(consist.members.begin(), consist.members.end(),
                       [&](const auto& member) { return member.coordinate <= coordinate + kEndTolerance; });
}

// No member of the consist stands before `coordinate`, towards shrinking path coordinates.
bool NothingBefore(const RailConsist& consist, double coordinate) {
    return std::all_of(consist.members.begin(), consist.members.end(),
                       [&](const auto& member) { return member.coordinate >= coordinate - kEndTolerance; });
}

// Where the follower stands along the rails beyond the lead's end of its train, with the path grown to reach it:
// first on the lead's own path, then on every track a train could take from its end (both branches of a facing
// switch, since the follower stands where it stands whatever the setting).
std::optional<Found> FindAhead(const TrackNetwork& network, const RailConsist& front, const RailVehicle& lead,
                               const TrackLocation& target) {
    const double from = front.Find(&lead)->coordinate;
    if (const int index = front.path.SpanIndexOf(target.segment); index >= 0) {
        const double at = *front.path.CoordinateOf(target);
        if (at < from || at - from > RailWorld::kCouplingSearchDistance) {
            return std::nullopt;
        }
        TrackPath path = front.path;
        path.KeepFirst(static_cast<std::size_t>(index) + 1);
        return Found{std::move(path), at};
    }
    TrackPath path = front.path;
    const TrackPath::Span& last = path.Spans().back();
    auto search = [&](auto& self, TrackEnd leaving, int depth) -> std::optional<double> {
        TrackEnd next[2];
        const int candidates = network.NextCandidates(leaving, next);
        for (int k = 0; k < candidates; ++k) {
            const TrackSegmentId segment = next[k].segment;
            const bool reversed = next[k].side == SegmentSide::End;
            path.Append(segment, reversed, network.Segment(segment).Length());
            if (segment == target.segment) {
                return *path.CoordinateOf(target);
            }
            if (path.End() - from < RailWorld::kCouplingSearchDistance && depth < kMaxSearchDepth) {
                if (auto at = self(self, {segment, reversed ? SegmentSide::Start : SegmentSide::End}, depth + 1)) {
                    return at;
                }
            }
            path.KeepFirst(path.Spans().size() - 1);
        }
        return std::nullopt;
    };
    const std::optional<double> at =
        search(search, {last.segment, last.reversed ? SegmentSide::Start : SegmentSide::End}, 0);
    if (!at || *at - from > RailWorld::kCouplingSearchDistance) {
        return std::nullopt;
    }
    return Found{std::move(path), *at};
}

// The follower does not stand on the rails near the lead: it is put behind the lead (how a train's template couples
// its wagons), facing as the lead faces if it is alone. Null (and logged) when the lead is inside its train.
std::optional<Placement> PlaceBehindLead(const RailCoupler& coupler, RailConsist& front, const RailConsist& back,
                                         const RailVehicle& lead, const RailVehicle& follower,
                                         const RailConsist::Member& follower_member, bool lead_at_high_end) {
    const RailConsist::Member* lead_member = front.Find(&lead);
    const bool alone = front.members.size() == 1;
    const bool lead_at_low_end = NothingBefore(front, lead_member->coordinate);
    if ((alone && lead_member->orientation > 0) || (!alone && lead_at_low_end && !lead_at_high_end)) {
        front.Flip();
    } else if (!alone && !lead_at_high_end) {
        Log::Warning("Coupler on {}: {} is not at the end of its train; not coupled", coupler.gameObject().Name(),
                     lead.gameObject().Name());
        return std::nullopt;
    }
    lead_member = front.Find(&lead);
    Placement placement;
    if (back.members.size() == 1) {
        placement.sigma = lead_member->orientation * follower_member.orientation;
    } else {
        placement.sigma =
            std::all_of(back.members.begin(), back.members.end(),
                        [&](const auto& member) { return member.coordinate >= follower_member.coordinate; })
                ? 1
                : -1;
    }
    const int follower_orientation = placement.sigma * follower_member.orientation;
    const double gap = coupler.distance > 0.0f
                           ? coupler.distance
                           : Reach(lead, lead_member->orientation, true) + Reach(follower, follower_orientation, false);
    placement.follower_at = lead_member->coordinate + gap;
    Log::Info("Coupler on {}: {} stood away from {} on the rails; put behind it", coupler.gameObject().Name(),
              follower.gameObject().Name(), lead.gameObject().Name());
    return placement;
}

// The joined train's path: the lead's path as grown to the follower, then, beyond the follower, the rails the
// follower's own path holds.
TrackPath MergedPath(std::optional<Found>& found, const RailConsist& front, const RailConsist& back, int sigma,
                     TrackSegmentId follower_segment) {
    if (!found) {
        return front.path;
    }
    TrackPath merged = std::move(found->path);
    const TrackPath back_path = sigma > 0 ? back.path : back.path.Reversed();
    const auto& spans = back_path.Spans();
    for (auto i = static_cast<std::size_t>(back_path.SpanIndexOf(follower_segment)) + 1; i < spans.size(); ++i) {
        merged.Append(spans[i].segment, spans[i].reversed, spans[i].length);
    }
    return merged;
}

} // namespace

void RailWorld::UpdateCouplers() {
    for (RailCoupler* coupler : couplers_) {
        RailVehicle* lead = coupler->LeadVehicle();
        RailVehicle* follower = coupler->follower.Get();
        // Couple reads both consists through consist_, so a vehicle without one keeps the coupler
        // waiting, and no refusal is noted.
        const bool wanted = coupler->isActiveAndEnabled() && lead != nullptr && follower != nullptr &&
                            lead != follower && lead->consist_ != nullptr && follower->consist_ != nullptr;
        if (coupler->IsEngaged()) {
            if (wanted && lead == coupler->engaged_lead_ && follower == coupler->engaged_follower_) {
                continue;
            }
            // Control runs on after letting go, so a coupler given another follower drops the old
            // one and tries the new one in the same call.
            Uncouple(*coupler);
        }
        if (!wanted) {
            continue;
        }
        // A refused pair is not retried (nor logged again) until the coupler names other vehicles.
        if (coupler->refused_lead_ == lead->Handle() && coupler->refused_follower_ == follower->Handle()) {
            continue;
        }
        if (!Couple(*coupler, *lead, *follower)) {
            coupler->refused_lead_ = lead->Handle();
            coupler->refused_follower_ = follower->Handle();
        }
    }
}

void RailWorld::Uncouple(RailCoupler& coupler) {
    // Read before the pointers are cleared, as the lead is the way to the consist. Split must run
    // after the clearing, or it would still count this coupler as holding the pair.
    RailConsist* consist = coupler.engaged_lead_ != nullptr ? coupler.engaged_lead_->consist_ : nullptr;
    coupler.engaged_lead_ = nullptr;
    coupler.engaged_follower_ = nullptr;
    if (consist != nullptr) {
        Split(*consist);
    }
}

// A union-find over member indices: each engaged coupler inside the consist links two groups. With
// members 0 to 3 and couplers left on 0-1 and 2-3, members 0 and 1 stay here while 2 and 3 move to
// a new consist. There must be at least one member, since root(0) reads the first entry.
void RailWorld::Split(RailConsist& consist) {
    const std::size_t count = consist.members.size();
    std::vector<std::size_t> group(count);
    std::iota(group.begin(), group.end(), 0);
    auto root = [&group](std::size_t i) {
        while (group[i] != i) {
            i = group[i] = group[group[i]];
        }
        return i;
    };
    auto index_of = [&consist](const RailVehicle* vehicle) {
        // The subtraction gives an index only for a vehicle of this consist, which the consist_
        // checks below ensure.
        return static_cast<std::size_t>(consist.Find(vehicle) - consist.members.data());
    };
    for (const RailCoupler* coupler : couplers_) {
        if (coupler->IsEngaged() && coupler->engaged_lead_->consist_ == &consist &&
            coupler->engaged_follower_->consist_ == &consist) {
            group[root(index_of(coupler->engaged_lead_))] = root(index_of(coupler->engaged_follower_));
        }
    }
    // The group of the first member keeps this consist; every other group runs on from a copy of the path at the
    // speed the train had.
    std::vector<std::pair<std::size_t, RailConsist*>> split_off;
    std::vector<RailConsist::Member> kept;
    const std::size_t kept_root = root(0);
    for (std::size_t i = 0; i < count; ++i) {
        const RailConsist::Member member = consist.members[i];
        const std::size_t r = root(i);
        if (r == kept_root) {
            kept.push_back(member);
            continue;
        }
        auto it = std::find_if(split_off.begin(), split_off.end(), [r](const auto& entry) { return entry.first == r; });
        if (it == split_off.end()) {
            consists_.push_back(std::make_unique<RailConsist>());
            RailConsist& part = *consists_.back();
            part.path = consist.path;
            part.speed = consist.speed;
            split_off.emplace_back(r, &part);
            it = split_off.end() - 1;
        }
        it->second->members.push_back(member);
        member.vehicle->consist_ = it->second;
    }
    if (split_off.empty()) {
        return;
    }
    // Replaced after the loop, which still reads the old list by index. Extents must see the
    // shortened list, so that the path is trimmed to the vehicles that remain.
    consist.members = std::move(kept);
    consist.against_buffer = false;
    const auto [low, high] = Extents(consist);
    consist.path.Trim(low, high);
    for (const auto& [r, part] : split_off) {
        const auto [part_low, part_high] = Extents(*part);
        part->path.Trim(part_low, part_high);
    }
}

bool RailWorld::Couple(RailCoupler& coupler, RailVehicle& lead, RailVehicle& follower) {
    RailConsist& front = *lead.consist_;
    RailConsist& back = *follower.consist_;
    const std::string& name = coupler.gameObject().Name();
    if (&front == &back) {
        Log::Warning("Coupler on {} joins {} and {}, already one train; ignored", name, lead.gameObject().Name(),
                     follower.gameObject().Name());
        return false;
    }
    const RailConsist::Member follower_member = *back.Find(&follower);
    const TrackPath::Point follower_point = back.path.Locate(follower_member.coordinate);
    const TrackLocation target = follower_point.location;

    std::optional<Found> found = FindAhead(network_, front, lead, target);
    if (!found) {
        front.Flip();
        found = FindAhead(network_, front, lead, target);
    }
    const bool lead_at_high_end = NothingBeyond(front, front.Find(&lead)->coordinate);
    Placement placement;
    if (found) {
        if (!lead_at_high_end) {
            Log::Warning("Coupler on {}: {} is not at the end of its train; not coupled", name,
                         lead.gameObject().Name());
            return false;
        }
        placement.sigma = found->path.Spans().back().reversed == follower_point.reversed ? 1 : -1;
        placement.follower_at = found->coordinate;
    } else if (const std::optional<Placement> behind =
                   PlaceBehindLead(coupler, front, back, lead, follower, follower_member, lead_at_high_end)) {
        placement = *behind;
    } else {
        return false;
    }
    const int sigma = placement.sigma;
    const double follower_at = placement.follower_at;
    const bool follower_at_near_end = std::all_of(back.members.begin(), back.members.end(), [&](const auto& member) {
        return sigma * (member.coordinate - follower_member.coordinate) >= -kEndTolerance;
    });
    if (!follower_at_near_end) {
        Log::Warning("Coupler on {}: {} is not at the end of its train; not coupled", name,
                     follower.gameObject().Name());
        return false;
    }

    TrackPath merged = MergedPath(found, front, back, sigma, target.segment);
    const RailConsist::Member* lead_member = front.Find(&lead);
    const double measured = follower_at - lead_member->coordinate;
    const double coupled_distance = coupler.distance > 0.0f ? coupler.distance : measured;
    const double shift = coupled_distance - measured;

    const double front_mass = MassOf(front);
    const double back_mass = MassOf(back);
    // Coupling moving vehicles keeps their momentum.
    front.speed = (front_mass * front.speed + back_mass * sigma * back.speed) / std::max(front_mass + back_mass, 1e-3);
    for (const RailConsist::Member& member : back.members) {
        const double coordinate = follower_at + shift + sigma * (member.coordinate - follower_member.coordinate);
        front.members.push_back({member.vehicle, coordinate, sigma * member.orientation});
        member.vehicle->consist_ = &front;
    }
    front.path = std::move(merged);
    DeleteConsist(&back);
    FitOnTrack(front);
    PoseConsist(front, 0.0f);

    coupler.engaged_lead_ = &lead;
    coupler.engaged_follower_ = &follower;
    coupler.coupled_distance_ = static_cast<float>(coupled_distance);
    coupler.refused_lead_ = {};
    coupler.refused_follower_ = {};
    return true;
}

} // namespace rh

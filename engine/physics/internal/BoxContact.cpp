#include "engine/physics/internal/BoxContact.h"

#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {
namespace {

// Added to the absolute rotation terms so that near-parallel edges, whose cross product is almost zero,
// cannot report a separation that rounding made up.
constexpr btScalar kParallelSlack = 1e-5f;
// Edge pairs closer to parallel than this (squared sine) are covered by the face axes.
constexpr btScalar kMinEdgeSine2 = 1e-6f;
// A later axis replaces the best so far only if clearly better, so a resting pair keeps its reference face
// from step to step instead of flickering between two nearly equal ones (and faces win over edges).
constexpr btScalar kRelativeTolerance = 0.95f;
constexpr btScalar kAbsoluteTolerance = 0.005f;
// A box this little into another has just come to touch it (a sweep stopped it there, at about zero): its
// sweep still stops it, for the narrowphase may find the two a hair apart and give it no contact.
constexpr btScalar kTouchSlop = 0.01f;

bool ClearlyBetter(btScalar candidate, btScalar best) {
  return candidate > kRelativeTolerance * best + kAbsoluteTolerance;
}

// A point of the incident face in the reference face's frame: u and w across the face, h along its normal.
struct FacePoint {
  btScalar u, w, h;
};

// Keeps the part of a polygon where sign * coordinate <= limit (one side of the reference face's rim).
template <bool AlongU>
int ClipPolygon(const FacePoint* in, int count, FacePoint* out, btScalar sign, btScalar limit) {
  if (count == 0) return 0;
  const auto outside = [&](const FacePoint& p) { return sign * (AlongU ? p.u : p.w) - limit; };
  int n = 0;
  const FacePoint* prev = &in[count - 1];
  btScalar dp = outside(*prev);
  for (int k = 0; k < count; ++k) {
    const FacePoint& cur = in[k];
    const btScalar dc = outside(cur);
    if ((dp <= 0) != (dc <= 0)) {
      const btScalar t = dp / (dp - dc);
      out[n++] = {prev->u + t * (cur.u - prev->u), prev->w + t * (cur.w - prev->w), prev->h + t * (cur.h - prev->h)};
    }
    if (dc <= 0) out[n++] = cur;
    prev = &cur;
    dp = dc;
  }
  return n;
}

// Four of the clipped points: the deepest, the one farthest from it, and the two that span the largest
// areas on either side of that pair, so the manifold keeps the support's extent.
int ReduceToFour(const FacePoint* points, const btScalar* depth, int count, int* keep) {
  int first = 0;
  for (int k = 1; k < count; ++k)
    if (depth[k] > depth[first]) first = k;
  int second = first == 0 ? 1 : 0;
  btScalar far2 = -1;
  for (int k = 0; k < count; ++k) {
    if (k == first) continue;
    const btScalar du = points[k].u - points[first].u;
    const btScalar dw = points[k].w - points[first].w;
    if (du * du + dw * dw > far2) {
      far2 = du * du + dw * dw;
      second = k;
    }
  }
  const auto area = [&](int k) {
    return (points[second].u - points[first].u) * (points[k].w - points[first].w) -
           (points[second].w - points[first].w) * (points[k].u - points[first].u);
  };
  int third = -1, fourth = -1;
  btScalar most = -std::numeric_limits<btScalar>::max(), least = std::numeric_limits<btScalar>::max();
  for (int k = 0; k < count; ++k) {
    if (k == first || k == second) continue;
    const btScalar a = area(k);
    if (a > most) most = a, third = k;
    if (a < least) least = a, fourth = k;
  }
  if (fourth == third) {  // only one point left besides the pair
    keep[0] = first, keep[1] = second, keep[2] = third;
    return 3;
  }
  keep[0] = first, keep[1] = second, keep[2] = third, keep[3] = fourth;
  return 4;
}

// The face of `inc` most opposed to the outward normal `n` of face `i` of `ref`, cut to that face's rim, in
// the reference face's frame. Returns the polygon (up to eight points) in `ping`, which has room for 16.
const FacePoint* IncidentPolygon(const OrientedBox& ref, int i, const btVector3& n, const OrientedBox& inc,
                                 FacePoint* ping, int& count) {
  int j = 0;
  btScalar best = -1;
  btScalar along[3];
  for (int k = 0; k < 3; ++k) {
    along[k] = n.dot(inc.axis[k]);
    if (std::fabs(along[k]) > best) best = std::fabs(along[k]), j = k;
  }
  const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
  const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
  const btScalar side = along[j] > 0 ? -inc.half[j] : inc.half[j];
  const btVector3 center = inc.center + inc.axis[j] * side - ref.center;
  const btVector3 e1 = inc.axis[j1] * inc.half[j1];
  const btVector3 e2 = inc.axis[j2] * inc.half[j2];
  const btVector3& u = ref.axis[i1];
  const btVector3& w = ref.axis[i2];
  const FacePoint c{center.dot(u), center.dot(w), center.dot(n)};
  const FacePoint a{e1.dot(u), e1.dot(w), e1.dot(n)};
  const FacePoint b{e2.dot(u), e2.dot(w), e2.dot(n)};
  ping[0] = {c.u + a.u + b.u, c.w + a.w + b.w, c.h + a.h + b.h};
  ping[1] = {c.u - a.u + b.u, c.w - a.w + b.w, c.h - a.h + b.h};
  ping[2] = {c.u - a.u - b.u, c.w - a.w - b.w, c.h - a.h - b.h};
  ping[3] = {c.u + a.u - b.u, c.w + a.w - b.w, c.h + a.h - b.h};

  // Cut to the reference face's rim, skipping the sides the polygon does not cross.
  FacePoint* from = ping;
  FacePoint* to = ping + 8;
  count = 4;
  const auto cut = [&](auto alongU, btScalar sign, btScalar limit) {
    bool crosses = false;
    for (int k = 0; k < count; ++k) crosses |= sign * (alongU ? from[k].u : from[k].w) > limit;
    if (!crosses) return;
    count = ClipPolygon<decltype(alongU)::value>(from, count, to, sign, limit);
    std::swap(from, to);
  };
  cut(std::true_type{}, 1, ref.half[i1]);
  cut(std::true_type{}, -1, ref.half[i1]);
  cut(std::false_type{}, 1, ref.half[i2]);
  cut(std::false_type{}, -1, ref.half[i2]);
  return from;
}

// Contact of `inc` against face `i` of `ref`, whose outward normal `n` points towards `inc`. The points lie on
// `inc`'s face, or on `ref`'s when `refIsB`.
void FaceContact(const OrientedBox& ref, int i, const btVector3& n, const OrientedBox& inc, bool refIsB,
                 BoxContacts& out) {
  FacePoint buffer[16];
  int count = 0;
  const FacePoint* from = IncidentPolygon(ref, i, n, inc, buffer, count);
  const btVector3& u = ref.axis[(i + 1) % 3];
  const btVector3& w = ref.axis[(i + 2) % 3];

  // Only the points below the reference face touch.
  FacePoint inside[8];
  btScalar depth[8];
  int kept = 0;
  for (int k = 0; k < count; ++k) {
    const btScalar d = ref.half[i] - from[k].h;
    if (d < 0) continue;
    inside[kept] = from[k];
    depth[kept++] = d;
  }
  int keep[8] = {0, 1, 2, 3};
  if (kept > 4) kept = ReduceToFour(inside, depth, kept, keep);

  out.normalOnB = refIsB ? n : -n;
  out.count = kept;
  for (int k = 0; k < kept; ++k) {
    const FacePoint& p = inside[keep[k]];
    btVector3 point = ref.center + u * p.u + w * p.w + n * p.h;
    if (refIsB) point += n * depth[keep[k]];  // onto B's face
    out.points[k] = {point, -depth[keep[k]]};
  }
}

// Contact of edge `i` of `a` against edge `j` of `b` along `axis` (unit, from a towards b).
void EdgeContact(const OrientedBox& a, int i, const OrientedBox& b, int j, const btVector3& axis, BoxContacts& out) {
  // The edge of each box that reaches furthest towards the other.
  btVector3 onA = a.center, onB = b.center;
  for (int k = 0; k < 3; ++k) {
    if (k != i) onA += a.axis[k] * (axis.dot(a.axis[k]) > 0 ? a.half[k] : -a.half[k]);
    if (k != j) onB -= b.axis[k] * (axis.dot(b.axis[k]) > 0 ? b.half[k] : -b.half[k]);
  }
  // Closest points of the two edge lines, kept on the edges.
  const btVector3& da = a.axis[i];
  const btVector3& db = b.axis[j];
  const btVector3 gap = onA - onB;
  const btScalar cosine = da.dot(db);
  const btScalar ga = da.dot(gap), gb = db.dot(gap);
  const btScalar denom = 1 - cosine * cosine;  // > 0: parallel pairs never get here
  const btScalar s = btClamped((cosine * gb - ga) / denom, -a.half[i], a.half[i]);
  const btScalar t = btClamped((gb - cosine * ga) / denom, -b.half[j], b.half[j]);
  onA += da * s;
  onB += db * t;
  out.normalOnB = -axis;
  out.count = 1;
  out.points[0] = {onB, (onB - onA).dot(axis)};
}

// The second box's axes and centre in the first box's frame.
struct Relative {
  btScalar r[3][3];   // r[i][j] = a_i . b_j
  btScalar ar[3][3];  // |r| with slack
  btScalar t[3];
};

// Inlined: it is most of a separated pair's cost, and a call would copy the result out.
[[gnu::always_inline]] inline Relative RelativeOf(const OrientedBox& a, const OrientedBox& b) {
  Relative m;
  const btVector3 d = b.center - a.center;
  for (int i = 0; i < 3; ++i) {
    m.t[i] = a.axis[i].dot(d);
    for (int j = 0; j < 3; ++j) {
      m.r[i][j] = a.axis[i].dot(b.axis[j]);
      m.ar[i][j] = std::fabs(m.r[i][j]) + kParallelSlack;
    }
  }
  return m;
}

// The fifteen axes: 0-2 are a's face normals, 3-5 b's, 6-14 the edge pairs a_i x b_j (K = 6 + 3i + j), these
// not normalised. Along<K> projects a vector given in a's frame (the centres' offset, a motion) on axis K;
// Reach<K> is how far the two boxes reach along it together.
template <int K>
btScalar Along(const Relative& m, const btScalar* v) {
  if constexpr (K < 3) {
    return v[K];
  } else if constexpr (K < 6) {
    constexpr int j = K - 3;
    return v[0] * m.r[0][j] + v[1] * m.r[1][j] + v[2] * m.r[2][j];
  } else {
    constexpr int i = (K - 6) / 3, j = (K - 6) % 3, i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    // a_i x b_j in a's frame has 0 at i, -r[i2][j] at i1 and r[i1][j] at i2.
    return v[i2] * m.r[i1][j] - v[i1] * m.r[i2][j];
  }
}

template <int K>
btScalar Reach(const Relative& m, const OrientedBox& a, const OrientedBox& b) {
  if constexpr (K < 3) {
    return a.half[K] + b.half[0] * m.ar[K][0] + b.half[1] * m.ar[K][1] + b.half[2] * m.ar[K][2];
  } else if constexpr (K < 6) {
    constexpr int j = K - 3;
    return a.half[0] * m.ar[0][j] + a.half[1] * m.ar[1][j] + a.half[2] * m.ar[2][j] + b.half[j];
  } else {
    constexpr int i = (K - 6) / 3, j = (K - 6) % 3;
    constexpr int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
    return a.half[i1] * m.ar[i2][j] + a.half[i2] * m.ar[i1][j] + b.half[j1] * m.ar[i][j2] + b.half[j2] * m.ar[i][j1];
  }
}

// An edge pair too close to parallel has no axis of its own; the face axes cover it.
template <int K>
bool Degenerate(const Relative& m) {
  if constexpr (K < 6) {
    return false;
  } else {
    constexpr int i = (K - 6) / 3, j = (K - 6) % 3;
    const btScalar r1 = m.r[(i + 1) % 3][j], r2 = m.r[(i + 2) % 3][j];
    return r1 * r1 + r2 * r2 < kMinEdgeSine2;
  }
}

// The boxes' separation along axis K: positive is a gap.
template <int K>
btScalar SeparationAt(const Relative& m, const OrientedBox& a, const OrientedBox& b) {
  return std::fabs(Along<K>(m, m.t)) - Reach<K>(m, a, b);
}

using SeparationFn = btScalar (*)(const Relative&, const OrientedBox&, const OrientedBox&);

template <std::size_t... K>
constexpr std::array<SeparationFn, sizeof...(K)> SeparationTable(std::index_sequence<K...>) {
  return {&SeparationAt<static_cast<int>(K)>...};
}
constexpr auto kSeparation = SeparationTable(std::make_index_sequence<15>{});

// All fifteen separations, without branches: most pairs that get this far touch, and need them all.
template <std::size_t... K>
void Separations(const Relative& m, const OrientedBox& a, const OrientedBox& b, btScalar* out,
                 std::index_sequence<K...>) {
  ((out[K] = SeparationAt<static_cast<int>(K)>(m, a, b)), ...);
}

}  // namespace

OrientedBox OrientedBox::Of(const btTransform& pose, const btVector3& halfExtents) {
  const btMatrix3x3& r = pose.getBasis();
  return {pose.getOrigin(),
          {r.getColumn(0), r.getColumn(1), r.getColumn(2)},
          {halfExtents.x(), halfExtents.y(), halfExtents.z()}};
}

int CollideBoxes(const OrientedBox& a, const OrientedBox& b, BoxContacts& out, int firstAxis) {
  out.count = 0;
  const Relative m = RelativeOf(a, b);
  // A pair apart is usually apart along the same axis as in the step before.
  if (firstAxis >= 0 && kSeparation[firstAxis](m, a, b) > 0) return firstAxis;
  btScalar sep[15];
  Separations(m, a, b, sep, std::make_index_sequence<15>{});
  for (int k = 0; k < 15; ++k)
    if (sep[k] > 0) return k;

  const int axisA = sep[0] >= sep[1] ? (sep[0] >= sep[2] ? 0 : 2) : (sep[1] >= sep[2] ? 1 : 2);
  const int axisB = sep[3] >= sep[4] ? (sep[3] >= sep[5] ? 0 : 2) : (sep[4] >= sep[5] ? 1 : 2);
  const bool useB = ClearlyBetter(sep[3 + axisB], sep[axisA]);
  // An edge pair is taken only if clearly better than the face. Its normalised separation is never above
  // the raw one (the axis is at most unit long), so most pairs need no square root.
  btScalar edge = kRelativeTolerance * (useB ? sep[3 + axisB] : sep[axisA]) + kAbsoluteTolerance;
  int edgeAxis = -1;
  for (int k = 6; k < 15; ++k) {
    if (sep[k] <= edge) continue;
    const int i = (k - 6) / 3, j = (k - 6) % 3;
    const btScalar r1 = m.r[(i + 1) % 3][j], r2 = m.r[(i + 2) % 3][j];
    const btScalar sine2 = r1 * r1 + r2 * r2;
    if (sine2 < kMinEdgeSine2) continue;  // parallel edges: the face axes cover them
    const btScalar normalised = sep[k] / std::sqrt(sine2);
    if (normalised > edge) edge = normalised, edgeAxis = k;
  }

  if (edgeAxis >= 0) {
    const int i = (edgeAxis - 6) / 3, j = (edgeAxis - 6) % 3;
    btVector3 axis = a.axis[i].cross(b.axis[j]);
    axis.normalize();
    if (axis.dot(b.center - a.center) < 0) axis = -axis;
    EdgeContact(a, i, b, j, axis, out);
  } else if (useB) {
    const btScalar along = m.t[0] * m.r[0][axisB] + m.t[1] * m.r[1][axisB] + m.t[2] * m.r[2][axisB];
    FaceContact(b, axisB, along > 0 ? -b.axis[axisB] : b.axis[axisB], a, true, out);
  } else {
    FaceContact(a, axisA, m.t[axisA] > 0 ? a.axis[axisA] : -a.axis[axisA], b, false, out);
  }
  return -1;
}

bool SweepBox(const OrientedBox& a, const btVector3& motion, const OrientedBox& b, BoxSweepHit& hit) {
  const Relative m = RelativeOf(a, b);
  const btScalar mv[3] = {a.axis[0].dot(motion), a.axis[1].dot(motion), a.axis[2].dot(motion)};  // in a's frame
  // Along each axis the projections overlap during one interval of the motion; the boxes first touch at
  // the latest start of these intervals, if that comes before every end.
  btScalar enter = -std::numeric_limits<btScalar>::max();
  btScalar exit = std::numeric_limits<btScalar>::max();
  btScalar enterClosing = 0;
  int enterAxis = -1;
  const auto consider = [&]<int K>() {
    if (Degenerate<K>(m)) return true;
    // The gap between centres along the axis shrinks by `closing` over the whole motion.
    const btScalar gap = Along<K>(m, m.t), closing = Along<K>(m, mv), reach = Reach<K>(m, a, b);
    if (std::fabs(closing) < 1e-12f) return std::fabs(gap) <= reach;
    btScalar lo = (gap - reach) / closing, hi = (gap + reach) / closing;
    if (lo > hi) std::swap(lo, hi);
    if (lo > enter) enter = lo, enterAxis = K, enterClosing = std::fabs(closing);
    exit = std::min(exit, hi);
    return enter <= exit && enter <= 1 && exit >= 0;
  };
  const bool meet = [&]<std::size_t... K>(std::index_sequence<K...>) {
    return (consider.template operator()<static_cast<int>(K)>() && ...);
  }(std::make_index_sequence<15>{});
  if (!meet) return false;
  if (enterAxis < 0) return false;
  btScalar axisLength = 1;
  if (enterAxis >= 6) {
    const int i = (enterAxis - 6) / 3, j = (enterAxis - 6) % 3;
    axisLength = std::sqrt(m.r[(i + 1) % 3][j] * m.r[(i + 1) % 3][j] + m.r[(i + 2) % 3][j] * m.r[(i + 2) % 3][j]);
  }
  if (enter < 0) {
    // Already overlapping. Barely, having just come to touch: that face stops it now. Deeper, the
    // narrowphase has their contact.
    if (-enter * enterClosing / axisLength > kTouchSlop) return false;
    enter = 0;
  }

  // Where they touch: a at its pose then, and the feature of the axis they met along.
  OrientedBox moved = a;
  moved.center += motion * enter;
  btVector3 axis;  // unit, from a towards b
  if (enterAxis < 3) {
    axis = a.axis[enterAxis];
  } else if (enterAxis < 6) {
    axis = b.axis[enterAxis - 3];
  } else {
    axis = a.axis[(enterAxis - 6) / 3].cross(b.axis[(enterAxis - 6) % 3]);
    axis.normalize();
  }
  // The gap along the axis was closing, so b lies ahead of a along it.
  const btScalar closing = axis.dot(motion);
  if (closing < 0) axis = -axis;
  hit.fraction = enter;
  hit.normal = -axis;
  if (enterAxis < 6) {
    // Face against face or corner: the middle of the touching face's overlap with the other box.
    const bool onB = enterAxis >= 3;
    const OrientedBox& ref = onB ? b : moved;
    const OrientedBox& inc = onB ? moved : b;
    const int i = onB ? enterAxis - 3 : enterAxis;
    const btVector3 n = onB ? -axis : axis;  // the reference face's outward normal
    FacePoint buffer[16];
    int count = 0;
    const FacePoint* polygon = IncidentPolygon(ref, i, n, inc, buffer, count);
    btScalar u = 0, w = 0;
    for (int k = 0; k < count; ++k) u += polygon[k].u, w += polygon[k].w;
    if (count > 0) u /= static_cast<btScalar>(count), w /= static_cast<btScalar>(count);
    hit.point = ref.center + ref.axis[(i + 1) % 3] * u + ref.axis[(i + 2) % 3] * w + n * ref.half[i];
  } else {
    BoxContacts edge;
    EdgeContact(moved, (enterAxis - 6) / 3, b, (enterAxis - 6) % 3, axis, edge);
    hit.point = edge.points[0].onB;
  }
  return true;
}

bool PlainContactPair(const btCollisionObject& a, const btCollisionObject& b) {
  constexpr int kExtras = btCollisionObject::CF_HAS_CONTACT_STIFFNESS_DAMPING | btCollisionObject::CF_HAS_FRICTION_ANCHOR;
  return !((a.getCollisionFlags() | b.getCollisionFlags()) & kExtras) && !gContactAddedCallback &&
         !gContactStartedCallback;
}

void AddContactPoint(btPersistentManifold& manifold, const btCollisionObject& a, const btCollisionObject& b,
                     const btVector3& normalOnB, const btVector3& pointOnB, btScalar depth) {
  const btScalar breaking = manifold.getContactBreakingThreshold();
  if (depth > breaking) return;
  // The manifold may hold the pair the other way round; its local points are on its own bodies.
  const bool swapped = manifold.getBody0() != &a;
  const btVector3 pointOnA = pointOnB + normalOnB * depth;
  btManifoldPoint point((swapped ? b : a).getWorldTransform().invXform(pointOnA),
                        (swapped ? a : b).getWorldTransform().invXform(pointOnB), normalOnB, depth);
  point.m_positionWorldOnA = pointOnA;
  point.m_positionWorldOnB = pointOnB;
  // The point this one continues, which keeps its impulses for the solver's warm start: the nearest
  // within the breaking distance.
  int continued = -1;
  btScalar nearest = breaking * breaking;
  for (int i = 0; i < manifold.getNumContacts(); ++i) {
    const btVector3 offset = manifold.getContactPoint(i).m_localPointA - point.m_localPointA;
    const btScalar distance = offset.dot(offset);
    if (distance < nearest) {
      nearest = distance;
      continued = i;
    }
  }
  point.m_combinedFriction = gCalculateCombinedFrictionCallback(&a, &b);
  point.m_combinedRestitution = gCalculateCombinedRestitutionCallback(&a, &b);
  point.m_combinedRollingFriction = gCalculateCombinedRollingFrictionCallback(&a, &b);
  point.m_combinedSpinningFriction = gCalculateCombinedSpinningFrictionCallback(&a, &b);
  btPlaneSpace1(point.m_normalWorldOnB, point.m_lateralFrictionDir1, point.m_lateralFrictionDir2);
  if (continued >= 0) manifold.replaceContactPoint(point, continued);
  else manifold.addManifoldPoint(point);
}

void RefreshContactPoints(btPersistentManifold& manifold) {
  if (manifold.getNumContacts() == 0) return;
  const btTransform& poseA = manifold.getBody0()->getWorldTransform();
  const btTransform& poseB = manifold.getBody1()->getWorldTransform();
  for (int i = manifold.getNumContacts() - 1; i >= 0; --i) {
    btManifoldPoint& point = manifold.getContactPoint(i);
    point.m_positionWorldOnA = poseA(point.m_localPointA);
    point.m_positionWorldOnB = poseB(point.m_localPointB);
    point.m_distance1 = (point.m_positionWorldOnA - point.m_positionWorldOnB).dot(point.m_normalWorldOnB);
    ++point.m_lifeTime;
  }
  // A point goes once the bodies have moved apart, or slid along each other, by the breaking distance.
  const btScalar breaking = manifold.getContactBreakingThreshold();
  for (int i = manifold.getNumContacts() - 1; i >= 0; --i) {
    btManifoldPoint& point = manifold.getContactPoint(i);
    if (!(point.m_distance1 <= breaking)) {
      manifold.removeContactPoint(i);
      continue;
    }
    const btVector3 slid = point.m_positionWorldOnB - (point.m_positionWorldOnA - point.m_normalWorldOnB * point.m_distance1);
    if (slid.dot(slid) > breaking * breaking)
      manifold.removeContactPoint(i);
    else if (gContactProcessedCallback)
      gContactProcessedCallback(point, const_cast<btCollisionObject*>(manifold.getBody0()),
                                const_cast<btCollisionObject*>(manifold.getBody1()));
  }
}

BoxBoxAlgorithm::BoxBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                                 const btCollisionObjectWrapper* b)
    : btActivatingCollisionAlgorithm(info, a, b), m_manifold(info.m_manifold) {
  if (!m_manifold && m_dispatcher->needsCollision(a->getCollisionObject(), b->getCollisionObject())) {
    m_manifold = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    m_ownsManifold = true;
  }
}

BoxBoxAlgorithm::~BoxBoxAlgorithm() {
  if (m_ownsManifold && m_manifold) m_dispatcher->releaseManifold(m_manifold);
}

void BoxBoxAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                       const btDispatcherInfo&, btManifoldResult* result) {
  if (!m_manifold) return;
  result->setPersistentManifold(m_manifold);
  const auto* boxA = static_cast<const btBoxShape*>(a->getCollisionShape());
  const auto* boxB = static_cast<const btBoxShape*>(b->getCollisionShape());
  BoxContacts contacts;
  m_separatingAxis = CollideBoxes(OrientedBox::Of(a->getWorldTransform(), boxA->getHalfExtentsWithMargin()),
                                  OrientedBox::Of(b->getWorldTransform(), boxB->getHalfExtentsWithMargin()), contacts,
                                  m_separatingAxis);
  const btCollisionObject& objectA = *a->getCollisionObject();
  const btCollisionObject& objectB = *b->getCollisionObject();
  // Boxes that are whole objects (not parts of a compound) of a plain pair take the inlined path.
  if (&a->getWorldTransform() == &objectA.getWorldTransform() && &b->getWorldTransform() == &objectB.getWorldTransform() &&
      PlainContactPair(objectA, objectB)) {
    for (int k = 0; k < contacts.count; ++k)
      AddContactPoint(*m_manifold, objectA, objectB, contacts.normalOnB, contacts.points[k].onB, contacts.points[k].depth);
    // Points from earlier steps that have drifted apart go.
    if (m_ownsManifold) RefreshContactPoints(*m_manifold);
    return;
  }
  for (int k = 0; k < contacts.count; ++k)
    result->addContactPoint(contacts.normalOnB, contacts.points[k].onB, contacts.points[k].depth);
  if (m_ownsManifold) result->refreshContactPoints();
}

void BoxBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (m_manifold && m_ownsManifold) manifolds.push_back(m_manifold);
}

btCollisionAlgorithm* BoxBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                                           const btCollisionObjectWrapper* a,
                                                                           const btCollisionObjectWrapper* b) {
  void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxBoxAlgorithm));
  return new (memory) BoxBoxAlgorithm(info, a, b);
}

}  // namespace engine

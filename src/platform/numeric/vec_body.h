// The kernels of vec_kernels.h written once over a lane type. Each build includes this
// inside its own unnamed namespace after defining `K`:
//   V, W                  the lane type and its lane count (double and 1 for scalar)
//   Load/Store            W doubles, or W floats
//   Set(x), Log10, Atan2Raw, SinCos, Floor, Any(mask), Deinterleave (W values of two loads),
//   ShiftIn(v, x) (x, v0 .. v[W-2]), Scan (running sums across the lanes), Lane(v, j)
// Masks are what a comparison of two V gives; `m ? a : b` selects per lane. Nothing here
// may pull in a library header: the AVX2 build must not emit shared inline code.
//
// Tails shorter than W run one more full step on a copy padded with the last element, so
// the padding repeats real values and can neither fail a check nor raise a NaN.

constexpr int W = K::W;
using V = typename K::V;

constexpr double kPiV = 3.14159265358979323846;
constexpr double kTurnV = 2 * kPiV;
constexpr double kFloorPower = 1e-30;
constexpr double kFloorAmplitude = 1e-15;
constexpr double kDbFloor = -300.0;
constexpr double kRoundingZero = 1e-12;
constexpr double kMaxDouble = 1.7976931348623157e308;
constexpr double kDegrees = 57.2957795130823;

// T is double or float (converted to double lanes and back).
template <class T>
inline V LoadN(const T* p, int rem) {
  if (rem == W) return K::Load(p);
  T t[W];
  for (int j = 0; j < W; ++j) t[j] = p[j < rem ? j : rem - 1];
  return K::Load(t);
}
template <class T>
inline void StoreN(T* p, V v, int rem) {
  if (rem == W) return K::Store(p, v);
  T t[W];
  K::Store(t, v);
  for (int j = 0; j < rem; ++j) p[j] = t[j];
}
// n complex values as (re, im) pairs.
inline void LoadPairsN(const double* z, int rem, V& re, V& im) {
  if (rem == W) return K::Deinterleave(K::Load(z), K::Load(z + W), re, im);
  double r[W], i[W];
  for (int j = 0; j < W; ++j) {
    const int k = j < rem ? j : rem - 1;
    r[j] = z[2 * k];
    i[j] = z[2 * k + 1];
  }
  re = K::Load(r);
  im = K::Load(i);
}

inline int Rem(std::int32_t n, std::int32_t i) { return n - i < W ? int(n - i) : W; }

inline V PowerDb(V p) {
  const V big = p > K::Set(kFloorPower) ? p : K::Set(1.0);
  return p > K::Set(kFloorPower) ? K::Set(10.0) * K::Log10(big) : K::Set(kDbFloor);
}

inline V Angle(V y, V x) {
  const V a = K::Atan2Raw(y, x);
  const V onAxis = x < K::Set(0.0) ? K::Set(kPiV) : K::Set(0.0);
  return y == K::Set(0.0) ? onAxis : a;
}

inline V Finite(V x) { return x - x; }  // 0 for finite lanes, NaN otherwise

// ---- the kernels' own logarithm and angle: inline polynomials, no library call ----

template <int N>
struct BitsOf {
  typedef unsigned long long T __attribute__((vector_size(N * 8)));
};
template <>
struct BitsOf<1> {
  using T = unsigned long long;
};
using Bits = typename BitsOf<W>::T;

// Near-minimax fits on the reduced ranges, within 2e-18 of the functions there.
// atan t = t + t z R(z), z = t^2 <= tan^2(pi/8).
constexpr double kAtanR[11] = {-0.0191768871190622589893, 0.0392316582955871913028,
                               -0.0508544973794025986132, 0.0585814891280220988165,
                               -0.066645114473819480001,  0.0769218319082608656369,
                               -0.0909090457812390189048, 0.111111110152563617275,
                               -0.142857142846665429225,  0.199999999999955206778,
                               -0.333333333333333301597};
// ln m = 2 s + s w R(w), s = (m - 1) / (m + 1), w = s^2, m in [sqrt(1/2), sqrt(2)).
constexpr double kLnR[7] = {0.146164496850434058604, 0.153317216005560412686,
                            0.181828891252617220803, 0.222222111347950798551,
                            0.285714286259754849215, 0.399999999998995044898,
                            0.666666666666666968616};
// Shorter fits for results stored as singles: within 2e-12 (atan) and 6e-12 (ln).
constexpr double kAtanRSingle[7] = {-0.0404322482588716117918, 0.0713532512233067825262,
                                    -0.0902898350035046205284, 0.111074951357144730699,
                                    -0.142856125113870164447,  0.199999989172885815209,
                                    -0.333333333314407311111};
constexpr double kLnRSingle[4] = {0.233304672163038362991, 0.285508208159606632964,
                                  0.400001218398061267144, 0.666666665544970915514};
constexpr double kTanPi8 = 0.41421356237309503;
constexpr double kSqrt2 = 1.4142135623730951;
// 10 log10(2) split so that a whole exponent times the high part is exact.
constexpr double kDbPerOctaveHi = 3.010299956638846;
constexpr double kDbPerOctaveLo = 9.657549718401459e-13;
constexpr double kDbPerNeper = 4.342944819032518;  // 10 / ln 10

// c[0] x^(N-1) + ... + c[N-1]: the odd and even powers as two chains in x^2, so that
// the vectors of a loop overlap better.
template <int N>
inline V Horner(V x, const double (&c)[N]) {
  const V x2 = x * x;
  V a = K::Set(c[0]), b = K::Set(c[1]);
  int k = 2;
  for (; k + 1 < N; k += 2) {
    a = a * x2 + K::Set(c[k]);
    b = b * x2 + K::Set(c[k + 1]);
  }
  // N odd: a holds the even powers and ends one step on; N even: b ends on x^0.
  if (k < N) return (a * x2 + K::Set(c[k])) + b * x;
  return a * x + b;
}

// x = m 2^e with m in [1, 2), for x positive, normal and finite (the build's own
// instructions for it when it has them).
template <class T>
concept SplitsExponents = requires(V x, V& m, V& e) { T::SplitExponent(x, m, e); };
template <class T>
inline void SplitOn(V x, V& m, V& e) {
  if constexpr (SplitsExponents<T>) {
    T::SplitExponent(x, m, e);
  } else {
    const Bits b = __builtin_bit_cast(Bits, x);
    m = __builtin_bit_cast(V, (b & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    // The biased exponent read as a double by way of 2^52.
    e = __builtin_bit_cast(V, (b >> 52) | 0x4330000000000000ull) - T::Set(4503599627370496.0 + 1023);
  }
}
inline void Split(V x, V& m, V& e) { SplitOn<K>(x, m, e); }

// 10 log10 of m 2^e from s = (m - 1) / (m + 1), m in [sqrt(1/2), sqrt(2)).
template <int N>
inline V TenLog10Of(V s, V e, const double (&lnR)[N]) {
  const V w = s * s;
  const V ln = K::Set(2.0) * s + s * w * Horner(w, lnR);
  return e * K::Set(kDbPerOctaveHi) + (e * K::Set(kDbPerOctaveLo) + ln * K::Set(kDbPerNeper));
}

// 10 log10 (a / b) without the quotient, for a and b positive, normal and finite: the
// mantissas' ratio within [sqrt(1/2), sqrt(2)) gives s = (ma - mb) / (ma + mb) directly.
template <int N>
inline V TenLog10Ratio(V a, V b, const double (&lnR)[N]) {
  V ma, ea, mb, eb;
  Split(a, ma, ea);
  Split(b, mb, eb);
  V e = ea - eb;
  const auto high = ma >= K::Set(kSqrt2) * mb;
  const auto low = ma * K::Set(kSqrt2) < mb;
  mb = high ? mb * K::Set(2.0) : mb;
  ma = low ? ma * K::Set(2.0) : ma;
  e = high ? e + K::Set(1.0) : (low ? e - K::Set(1.0) : e);
  return TenLog10Of((ma - mb) / (ma + mb), e, lnR);
}

// atan t for |t| <= tan(pi/8), on the fit R (kAtanR).
template <int N>
inline V AtanReduced(V t, const double (&atanR)[N]) {
  const V z = t * t;
  return t + t * z * Horner(z, atanR);
}

// The first octant of (x, y) and, within it, the numerator and denominator of t, the
// tangent of the angle from 0 or from pi/4 (|t| <= tan(pi/8)).
using Mask = decltype(K::Set(0.0) > K::Set(0.0));
struct Octant {
  V tn, td;
  Mask far, swap;  // where the angle is taken from pi/4, where y and x changed places
};
// |x| by its sign bit.
inline V Magnitude(V x) { return __builtin_bit_cast(V, __builtin_bit_cast(Bits, x) & 0x7FFFFFFFFFFFFFFFull); }

inline Octant OctantOf(V y, V x) {
  const V ax = Magnitude(x), ay = Magnitude(y);
  const Mask swap = ay > ax;
  const V hi = swap ? ay : ax, lo = swap ? ax : ay;
  const Mask far = lo > K::Set(kTanPi8) * hi;
  return {far ? lo - hi : lo, far ? lo + hi : hi, far, swap};
}
// The angle of (x, y) from t = tn / td of its octant, as Angle gives it but for the sign
// of y.
inline V UnsignedAngle(const Octant& o, V t, V x) {
  V a = AtanReduced(t, kAtanR);
  a = o.far ? a + K::Set(kPiV / 4) : a;
  a = o.swap ? K::Set(kPiV / 2) - a : a;
  return x < K::Set(0.0) ? K::Set(kPiV) - a : a;
}
// The same with the sign of y, as Angle gives it.
inline V AngleFromOctant(const Octant& o, V t, V y, V x) {
  V a = UnsignedAngle(o, t, x);
  // The sign of y, bit for bit (y == 0 is settled below).
  a = __builtin_bit_cast(V, __builtin_bit_cast(Bits, a) ^ (__builtin_bit_cast(Bits, y) & 0x8000000000000000ull));
  const V onAxis = x < K::Set(0.0) ? K::Set(kPiV) : K::Set(0.0);
  return y == K::Set(0.0) ? onAxis : a;
}

// Four-quadrant angle as Angle gives it, within about 2 ULP.
inline V QuickAngle(V y, V x) {
  const Octant o = OctantOf(y, x);
  return AngleFromOctant(o, o.tn / o.td, y, x);
}

// p = m 2^e with m in [sqrt(1/2), sqrt(2)), for p positive, normal and finite; sn and sd
// are m - 1 and m + 1, the numerator and denominator of s for TenLog10Of.
inline void LevelTerms(V p, V& sn, V& sd, V& e) {
  V m;
  Split(p, m, e);
  const auto high = m >= K::Set(kSqrt2);
  m = high ? m * K::Set(0.5) : m;
  e = high ? e + K::Set(1.0) : e;
  sn = m - K::Set(1.0);
  sd = m + K::Set(1.0);
}

// 10 log10 (x^2 + y^2) with PowerDb's floor (infinity stays infinite) and
// QuickAngle(y, x), within about 2 ULP, their two quotients from one division:
// s = (m - 1) / (m + 1) of the logarithm and t = n / d of the angle as (m - 1) d / q and
// n (m + 1) / q, q = (m + 1) d. Where d lies far out (an angle of values beyond 1e300 or
// under 1e-300) the quotients are taken apart.
inline void QuickDbAngle(V x, V y, V& db, V& angle) {
  const V p = x * x + y * y;
  const Octant o = OctantOf(y, x);
  V sn, sd, e, s, t;
  const V inRange = (p > K::Set(kFloorPower)) & (p <= K::Set(kMaxDouble)) ? K::Set(1.0) : K::Set(0.0);
  if (!K::Any(inRange == K::Set(0.0))) {
    // The usual vector, every power above the floor and finite: d lies within
    // [7e-16, 3e154], no point is (0, 0), and a point on the axis (y = 0) needs no case
    // of its own. The same values as the general way below, with less work.
    LevelTerms(p, sn, sd, e);
    const V inv = K::Set(1.0) / (sd * o.td);
    s = sn * o.td * inv;
    t = o.tn * sd * inv;
    db = TenLog10Of(s, e, kLnR);
    const V a = UnsignedAngle(o, t, x);
    angle = y < K::Set(0.0) ? -a : a;
    return;
  }
  LevelTerms(inRange == K::Set(1.0) ? p : K::Set(1.0), sn, sd, e);
  const V usual = (o.td >= K::Set(1e-300)) & (o.td <= K::Set(1e300)) ? K::Set(1.0) : K::Set(0.0);
  if (!K::Any(usual == K::Set(0.0))) {
    const V inv = K::Set(1.0) / (sd * o.td);
    s = sn * o.td * inv;
    t = o.tn * sd * inv;
  } else {
    s = sn / sd;
    t = o.tn / o.td;
  }
  const V level = p > K::Set(kMaxDouble) ? p : TenLog10Of(s, e, kLnR);
  db = p > K::Set(kFloorPower) ? level : K::Set(kDbFloor);
  angle = AngleFromOctant(o, t, y, x);
}

inline V Wrap(V x) {
  const V y0 = x + K::Set(kTurnV) * K::Floor((K::Set(kPiV) - x) / K::Set(kTurnV));
  const V y1 = y0 > K::Set(kPiV) ? y0 - K::Set(kTurnV) : y0;
  const V y2 = y1 <= K::Set(-kPiV) ? y1 + K::Set(kTurnV) : y1;
  return Finite(x) == K::Set(0.0) ? y2 : x;
}

// out[i] = f(in[i]) a vector at a time.
template <class In, class Out, class F>
inline void Map(const In* in, Out* out, std::int32_t n, F f) {
  for (std::int32_t i = 0; i < n; i += W) {
    const int r = Rem(n, i);
    StoreN(out + i, f(LoadN(in + i, r)), r);
  }
}

void PowerToDbImpl(const double* p, double* out, std::int32_t n) {
  Map(p, out, n, PowerDb);
}

void PowerToDbFloatImpl(const double* p, float* out, std::int32_t n) {
  Map(p, out, n, PowerDb);
}

void AmplitudeToDbImpl(const double* a, double* out, std::int32_t n) {
  Map(a, out, n, [](V x) {
    const V m = x < K::Set(0.0) ? -x : x;
    const V ok = m > K::Set(kFloorAmplitude) ? m : K::Set(1.0);
    return m > K::Set(kFloorAmplitude) ? K::Set(20.0) * K::Log10(ok) : K::Set(kDbFloor);
  });
}

void Atan2Impl(const double* y, const double* x, double* out, std::int32_t n) {
  for (std::int32_t i = 0; i < n; i += W) {
    const int r = Rem(n, i);
    StoreN(out + i, Angle(LoadN(y + i, r), LoadN(x + i, r)), r);
  }
}

void SinCosImpl(const double* x, double* s, double* c, std::int32_t n) {
  for (std::int32_t i = 0; i < n; i += W) {
    const int r = Rem(n, i);
    V vs, vc;
    K::SinCos(LoadN(x + i, r), vs, vc);
    StoreN(s + i, vs, r);
    StoreN(c + i, vc, r);
  }
}

void ComplexToDbPhaseImpl(const double* re, const double* im, double* db, double* ph,
                          std::int32_t n) {
  for (std::int32_t i = 0; i < n; i += W) {
    const int r = Rem(n, i);
    const V a = LoadN(re + i, r), b = LoadN(im + i, r);
    StoreN(db + i, PowerDb(a * a + b * b), r);
    StoreN(ph + i, Angle(b, a), r);
  }
}

// f(re, im, dB, phase) over interleaved complex values.
template <class F>
void InterleavedImpl(const double* z, double* db, double* ph, std::int32_t n, F f) {
  for (std::int32_t i = 0; i < n; i += W) {
    const int r = Rem(n, i);
    V a, b, d, p;
    LoadPairsN(z + 2 * i, r, a, b);
    f(a, b, d, p);
    StoreN(db + i, d, r);
    StoreN(ph + i, p, r);
  }
}
void InterleavedToDbPhaseImpl(const double* z, double* db, double* ph, std::int32_t n) {
  InterleavedImpl(z, db, ph, n, [](V a, V b, V& d, V& p) {
    d = PowerDb(a * a + b * b);
    p = Angle(b, a);
  });
}
void SpectrumToDbPhaseImpl(const double* z, double* db, double* ph, std::int32_t n) {
  InterleavedImpl(z, db, ph, n, [](V a, V b, V& d, V& p) { QuickDbAngle(a, b, d, p); });
}

// The section's |H|^2 into ratio and/or N conj(D) into (re, im), from one evaluation of
// N and D at each point.
void ProductToDbPhaseImpl(const double* a, const double* b, const double* c, double sr,
                          double si, double* db, double* ph, std::int32_t n) {
  for (std::int32_t i = 0; i < n; i += W) {
    const int r = Rem(n, i);
    V ar, ai, br, bi, pr = K::Set(0.0), pi = K::Set(0.0);
    LoadPairsN(a + 2 * i, r, ar, ai);
    LoadPairsN(b + 2 * i, r, br, bi);
    if (c) {
      V cr, ci;
      LoadPairsN(c + 2 * i, r, cr, ci);
      pr = K::Set(sr) * cr - K::Set(si) * ci;
      pi = K::Set(sr) * ci + K::Set(si) * cr;
    }
    const V hr = pr + (ar * br - ai * bi), hi = pi + (ar * bi + ai * br);
    V d, p;
    QuickDbAngle(hr, hi, d, p);
    StoreN(db + i, d, r);
    StoreN(ph + i, p, r);
  }
}

bool SectionResponseImpl(const double* t, const double* coef, const double* sin2,
                         const double* c, const double* s, const double* c2, const double* s2,
                         double* ratio, double* re, double* im, std::int32_t n, bool multiply) {
  const V b0 = K::Set(coef[0]), b1 = K::Set(coef[1]), b2 = K::Set(coef[2]);
  const V a1 = K::Set(coef[3]), a2 = K::Set(coef[4]);
  const V one = K::Set(1.0), zero = K::Set(0.0);
  bool failed = false;
  for (std::int32_t i = 0; i < n; i += W) {
    const int r = Rem(n, i);
    const V vc = LoadN(c + i, r), vs = LoadN(s + i, r);
    const V vc2 = LoadN(c2 + i, r), vs2 = LoadN(s2 + i, r);
    const V nr = b0 + b1 * vc + b2 * vc2, ni = -(b1 * vs + b2 * vs2);
    const V dr = one - a1 * vc - a2 * vc2, di = a1 * vs + a2 * vs2;
    if (ratio) {
      // The closed form decides what fails: its numerator and denominator at sin^2(w/2).
      // The value comes from N and D themselves: near a notch's zero the closed form has
      // lost most of its digits to cancellation.
      const V h = LoadN(sin2 + i, r);
      V num = K::Set(t[0]) - ((one - h) * K::Set(t[1]) + K::Set(t[2])) * h;
      const V den = K::Set(t[3]) - ((one - h) * K::Set(t[4]) + K::Set(t[5])) * h;
      num = ((num < zero) & (num > K::Set(-kRoundingZero))) ? zero : num;
      const V q = (nr * nr + ni * ni) / (dr * dr + di * di);
      // Written so that NaN fails too.
      const V good = ((num >= zero) & (den > zero) & (q <= K::Set(kMaxDouble))) ? one : zero;
      failed |= K::Any(good == zero);
      StoreN(ratio + i, q, r);
    }
    if (re) {
      // N conj(D): its angle is that of N / D.
      V pr = nr * dr + ni * di;
      V pi = ni * dr - nr * di;
      if (multiply) {
        const V qr = LoadN(re + i, r), qi = LoadN(im + i, r);
        const V tr = qr * pr - qi * pi;
        pi = qr * pi + qi * pr;
        pr = tr;
      }
      StoreN(re + i, pr, r);
      StoreN(im + i, pi, r);
    }
  }
  return !failed;
}

// Phases of a run of points from their complex values (re, im), unwrapped on from the
// point before (`last` its complex value, `run` its phase). Where every lane's step from
// its neighbour is within pi/8, the steps' running sum carries the phase on; otherwise
// each lane's angle is moved by whole turns next to the last finite phase, as the
// general unwrapper does. `step` is working space of n values.
void PhaseSteps(const double* re, const double* im, double* step, double last[2], double& run,
                float* out, std::int32_t n) {
  // The steps first, every vector on its own; a step that is not small reads as NaN.
  for (std::int32_t i = 0; i < n; i += W) {
    const int r = Rem(n, i);
    const V pr = LoadN(re + i, r), pi = LoadN(im + i, r);
    const V qr = i ? LoadN(re + i - 1, r) : K::ShiftIn(pr, last[0]);
    const V qi = i ? LoadN(im + i - 1, r) : K::ShiftIn(pi, last[1]);
    const V sr = pr * qr + pi * qi, si = pi * qr - pr * qi;  // this point over the one before
    const V ai = si < K::Set(0.0) ? -si : si;
    const V small = ((sr > K::Set(0.0)) & (ai <= K::Set(kTanPi8) * sr)) ? K::Set(1.0) : K::Set(0.0);
    StoreN(step + i, small == K::Set(1.0) ? AtanReduced(si / sr, kAtanRSingle) : K::Set(__builtin_nan("")), r);
  }
  for (std::int32_t i = 0; i < n; i += W) {
    const int r = Rem(n, i);
    const V d = LoadN(step + i, r);
    if (!K::Any(Finite(d) != K::Set(0.0))) {
      // The carry alone runs from vector to vector.
      const V local = K::Scan(d);
      StoreN(out + i, local + K::Set(run), r);
      run += K::Lane(local, r - 1);
      continue;
    }
    double a[W];
    K::Store(a, QuickAngle(LoadN(im + i, r), LoadN(re + i, r)));
    for (int j = 0; j < r; ++j) {
      if (__builtin_isfinite(a[j])) {
        a[j] += kTurnV * __builtin_round((run - a[j]) / kTurnV);
        run = a[j];
      }
      out[i + j] = static_cast<float>(a[j]);
    }
  }
  last[0] = re[n - 1];
  last[1] = im[n - 1];
}

// 10 log10 (a / b) as singles, with the floor of PowerDb. False when a product lies
// outside the range this handles (the caller computes the curve the general way).
bool RatioToDb(const double* a, const double* b, float* out, std::int32_t n) {
  constexpr double kLeast = 1e-290;
  bool ok = true;
  for (std::int32_t i = 0; i < n; i += W) {
    const int r = Rem(n, i);
    const V va = LoadN(a + i, r), vb = LoadN(b + i, r);
    const V fine = ((va <= K::Set(kMaxDouble)) & (vb <= K::Set(kMaxDouble)) & (vb >= K::Set(kLeast)) &
                    ((va >= K::Set(kLeast)) | (va == K::Set(0.0))))
                       ? K::Set(1.0)
                       : K::Set(0.0);
    ok &= !K::Any(fine == K::Set(0.0));
    const V above = va > K::Set(kFloorPower) * vb ? K::Set(1.0) : K::Set(0.0);
    const V safeA = above == K::Set(1.0) ? va : K::Set(1.0);
    const V safeB = above == K::Set(1.0) ? vb : K::Set(1.0);
    const V db = TenLog10Ratio(safeA, safeB, kLnRSingle);
    StoreN(out + i, above == K::Set(1.0) ? db : K::Set(kDbFloor), r);
  }
  return ok;
}

// True when the closed form a - ((1 - h) b + c) h (t = {a, b, c}) lies above `least` by
// more than its rounding everywhere on 0 <= h <= 1, so that no point of the grid can
// fail on it.
inline bool AboveOnTheCircle(const double* t, double least) {
  const double a = t[0], b = t[1], c = t[2];
  double low = a - c < a ? a - c : a;  // h = 1 and h = 0
  if (b > 0) {
    const double h = (b + c) / (2 * b);  // the vertex of a + b h^2 - (b + c) h
    if (h > 0 && h < 1) {
      const double v = a - (b + c) * (b + c) / (4 * b);
      low = v < low ? v : low;
    }
  }
  const double size = (a < 0 ? -a : a) + (b < 0 ? -b : b) + (c < 0 ? -c : c);
  return low - least > 1e-14 * size;
}

std::uint32_t CascadeCurvesImpl(const double* terms, const double* coef, std::int32_t count,
                                const double* sin2, const double* c, const double* s,
                                const double* c2, const double* s2, float* db, float* phase,
                                std::int32_t n) {
  // A run of points at a time through each step, its values in arrays that stay in the
  // first-level cache: short loops of independent vectors.
  constexpr std::int32_t kRun = 256;
  double q[kRun], qd[kRun], re[kRun], im[kRun];
  const V one = K::Set(1.0), zero = K::Set(0.0);
  std::uint32_t failed = 0;
  // Sections whose closed forms cannot fail anywhere need no check point by point.
  constexpr std::int32_t kMostChecked = 32;
  bool check[kMostChecked];
  bool anyCheck = false;
  for (std::int32_t k = 0; k < count; ++k) {
    check[k & 31] = k >= kMostChecked || !db || !AboveOnTheCircle(terms + 6 * k, -kRoundingZero) ||
                    !AboveOnTheCircle(terms + 6 * k + 3, 0.0);
    anyCheck |= db && check[k & 31];
  }
  double last[2] = {1.0, 0.0};
  double run = 0.0;
  for (std::int32_t at = 0; at < n; at += kRun) {
    const std::int32_t m = n - at < kRun ? n - at : kRun;
    for (std::int32_t i = 0; i < m; i += W) {
      const int r = Rem(m, i);
      const std::int32_t g = at + i;
      const V vc = LoadN(c + g, r), vs = LoadN(s + g, r);
      const V vc2 = LoadN(c2 + g, r), vs2 = LoadN(s2 + g, r);
      const V h = anyCheck ? LoadN(sin2 + g, r) : zero;
      V qn = one, qdv = one, pr = one, pi = zero;
      for (std::int32_t k = 0; k < count; ++k) {
        const double* f = coef + 5 * k;
        const V b0 = K::Set(f[0]), b1 = K::Set(f[1]), b2 = K::Set(f[2]);
        const V a1 = K::Set(f[3]), a2 = K::Set(f[4]);
        const V nr = b0 + b1 * vc + b2 * vc2, ni = -(b1 * vs + b2 * vs2);
        const V dr = one - a1 * vc - a2 * vc2, di = a1 * vs + a2 * vs2;
        if (db) {
          // |N|^2 and |D|^2 apart: one logarithm of their products' ratio at the end.
          const V nn = nr * nr + ni * ni, dd = dr * dr + di * di;
          if (check[k & 31]) {
            // What fails is decided as in SectionResponse.
            const double* t = terms + 6 * k;
            V num = K::Set(t[0]) - ((one - h) * K::Set(t[1]) + K::Set(t[2])) * h;
            const V den = K::Set(t[3]) - ((one - h) * K::Set(t[4]) + K::Set(t[5])) * h;
            num = ((num < zero) & (num > K::Set(-kRoundingZero))) ? zero : num;
            const V good = ((num >= zero) & (den > zero) & (nn <= K::Set(kMaxDouble) * dd)) ? one : zero;
            if (K::Any(good == zero)) failed |= 1u << (k & 31);
          }
          qn = qn * nn;
          qdv = qdv * dd;
        }
        const V xr = nr * dr + ni * di, xi = ni * dr - nr * di;
        if (k == 0) {
          pr = xr;
          pi = xi;
        } else {
          const V tr = pr * xr - pi * xi;
          pi = pr * xi + pi * xr;
          pr = tr;
        }
      }
      StoreN(q + i, qn, r);
      StoreN(qd + i, qdv, r);
      StoreN(re + i, pr, r);
      StoreN(im + i, pi, r);
    }
    if (db && !RatioToDb(q, qd, db + at, m)) failed |= 1u << 31;
    if (phase) PhaseSteps(re, im, q, last, run, phase + at, m);
  }
  return failed;
}

bool SectionPowerImpl(const double* t, const double* coef, const double* sin2, const double* c,
                      const double* s, const double* c2, const double* s2, double* ratio,
                      std::int32_t n) {
  return SectionResponseImpl(t, coef, sin2, c, s, c2, s2, ratio, nullptr, nullptr, n, false);
}

void SectionCrossProductImpl(const double* coef, const double* c, const double* s,
                             const double* c2, const double* s2, double* re, double* im,
                             std::int32_t n, bool multiply) {
  SectionResponseImpl(nullptr, coef, nullptr, c, s, c2, s2, nullptr, re, im, n, multiply);
}

bool UnwrapFromFirstImpl(const double* in, double* out, std::int32_t n) {
  if (n <= 0) return true;
  for (std::int32_t i = 0; i < n; i += W) {
    const int r = Rem(n, i);
    // Beyond 1e15 rad the turns would not fit a whole number: the general unwrapper.
    const V x = LoadN(in + i, r);
    if (K::Any(Finite(x) != K::Set(0.0)) || K::Any(x > K::Set(1e15)) || K::Any(x < K::Set(-1e15))) return false;
  }
  // Turns to add at each point from the difference to the point before, their running
  // sum across the lanes and on from the vector before (whole numbers: exact in any
  // order). In place works: a vector's inputs are read before it is written, and the
  // last input of the one before is kept.
  double prev = in[0];
  V carry = K::Set(0.0);
  out[0] = in[0];
  for (std::int32_t i = 1; i < n; i += W) {
    const int r = Rem(n, i);
    const V x = LoadN(in + i, r);
    const V turns = K::Floor((K::ShiftIn(x, prev) - x) / K::Set(kTurnV) + K::Set(0.5));
    const V total = K::Scan(turns) + carry;
    prev = in[i + r - 1];
    StoreN(out + i, x + K::Set(kTurnV) * total, r);
    carry = K::Set(K::Lane(total, r - 1));
  }
  return true;
}

void WrapPhaseImpl(const double* in, double* out, std::int32_t n) {
  Map(in, out, n, Wrap);
}

void WrapToDegreesImpl(const float* in, float* out, std::int32_t n) {
  // Wrap with a multiplication for the division: the correction steps still bring every
  // value into range, and values already there are not touched (nor worked on, when a
  // whole vector is).
  for (std::int32_t i = 0; i < n; i += W) {
    const int r = Rem(n, i);
    const V x = LoadN(in + i, r);
    const V inRange = (x > K::Set(-kPiV)) & (x <= K::Set(kPiV)) ? K::Set(1.0) : K::Set(0.0);
    if (!K::Any(inRange == K::Set(0.0))) {
      StoreN(out + i, x * K::Set(kDegrees), r);
      continue;
    }
    const V y0 = x + K::Set(kTurnV) * K::Floor((K::Set(kPiV) - x) * K::Set(1 / kTurnV));
    const V y1 = y0 > K::Set(kPiV) ? y0 - K::Set(kTurnV) : y0;
    const V y2 = y1 <= K::Set(-kPiV) ? y1 + K::Set(kTurnV) : y1;
    const V wrapped = Finite(x) == K::Set(0.0) ? y2 : x;
    StoreN(out + i, (inRange == K::Set(1.0) ? x : wrapped) * K::Set(kDegrees), r);
  }
}

void ToFloatImpl(const double* in, float* out, std::int32_t n) {
  Map(in, out, n, [](V x) { return x; });
}

// The sums stay in single precision, as the curves are added point by point.
void AddIntoImpl(float* __restrict dst, const float* __restrict src, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) dst[i] += src[i];
}
void AddPairIntoImpl(float* __restrict dst, const float* __restrict a, const float* __restrict b,
                     std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) dst[i] += a[i] + b[i];
}
void AddConstantImpl(float* dst, double value, std::int32_t n) {
  Map(dst, dst, n, [value](V x) { return x + K::Set(value); });
}

constexpr VectorKernels MakeKernels(const char* name) {
  return {name,
          W,
          PowerToDbImpl,
          PowerToDbFloatImpl,
          AmplitudeToDbImpl,
          Atan2Impl,
          SinCosImpl,
          ComplexToDbPhaseImpl,
          InterleavedToDbPhaseImpl,
          SpectrumToDbPhaseImpl,
          ProductToDbPhaseImpl,
          SectionPowerImpl,
          SectionCrossProductImpl,
          SectionResponseImpl,
          CascadeCurvesImpl,
          UnwrapFromFirstImpl,
          WrapPhaseImpl,
          WrapToDegreesImpl,
          ToFloatImpl,
          AddIntoImpl,
          AddPairIntoImpl,
          AddConstantImpl};
}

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

void InterleavedToDbPhaseImpl(const double* z, double* db, double* ph, std::int32_t n) {
  for (std::int32_t i = 0; i < n; i += W) {
    const int r = Rem(n, i);
    V a, b;
    LoadPairsN(z + 2 * i, r, a, b);
    StoreN(db + i, PowerDb(a * a + b * b), r);
    StoreN(ph + i, Angle(b, a), r);
  }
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
    StoreN(db + i, PowerDb(hr * hr + hi * hi), r);
    StoreN(ph + i, Angle(hi, hr), r);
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
  Map(in, out, n, [](V x) { return Wrap(x) * K::Set(kDegrees); });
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
          ProductToDbPhaseImpl,
          SectionPowerImpl,
          SectionCrossProductImpl,
          SectionResponseImpl,
          UnwrapFromFirstImpl,
          WrapPhaseImpl,
          WrapToDegreesImpl,
          ToFloatImpl,
          AddIntoImpl,
          AddPairIntoImpl,
          AddConstantImpl};
}

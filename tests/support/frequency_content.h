#pragma once

// Measures of a mono signal for the sound tests: levels in dBFS and how its energy spreads over
// frequency (a Hann-windowed FFT over frames of 4096 samples, summed).
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace test_support {

inline double Decibels(double amplitude) {
  return amplitude > 0 ? 20 * std::log10(amplitude) : -200;
}

inline double PeakOf(const std::vector<float>& samples) {
  double peak = 0;
  for (float s : samples) {
    peak = std::max(peak, static_cast<double>(std::fabs(s)));
  }
  return peak;
}

inline double RmsOf(const std::vector<float>& samples) {
  double sum = 0;
  for (float s : samples) {
    sum += static_cast<double>(s) * s;
  }
  return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// Energy per FFT bin (kFrame / 2 bins from 0 Hz to half the sample rate), summed over the
// frames of `samples` (the last one padded with silence).
class FrequencyContent {
 public:
  static constexpr size_t kFrame = 4096;

  FrequencyContent(const std::vector<float>& samples, int sampleRate)
      : sampleRate_(sampleRate), energy_(kFrame / 2, 0.0) {
    std::vector<std::complex<double>> frame(kFrame);
    for (size_t start = 0; start < samples.size(); start += kFrame / 2) {
      for (size_t i = 0; i < kFrame; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                                   static_cast<double>(kFrame));
        const size_t at = start + i;
        frame[i] = at < samples.size() ? window * samples[at] : 0.0;
      }
      Transform(frame);
      for (size_t bin = 0; bin < kFrame / 2; ++bin) {
        energy_[bin] += std::norm(frame[bin]);
      }
    }
  }

  double HzOf(size_t bin) const {
    return static_cast<double>(bin) * sampleRate_ / static_cast<double>(kFrame);
  }
  double Total() const {
    return Sum([](double) { return true; });
  }
  // The share of the energy above `hz`.
  double ShareAbove(double hz) const {
    const double total = Total();
    return total > 0 ? Sum([&](double f) { return f > hz; }) / total : 0;
  }
  // The share of the energy farther than `slackHz` from every multiple of `fundamentalHz`:
  // for a steady periodic tone, what aliasing folded back between its partials.
  double ShareOffHarmonics(double fundamentalHz, double slackHz) const {
    const double total = Total();
    auto off = [&](double f) {
      const double nearest = std::max(1.0, std::round(f / fundamentalHz)) * fundamentalHz;
      return std::fabs(f - nearest) > slackHz;
    };
    return total > 0 ? Sum(off) / total : 0;
  }

 private:
  template <typename Keep>
  double Sum(Keep keep) const {
    double sum = 0;
    for (size_t bin = 1; bin < energy_.size(); ++bin) {
      sum += keep(HzOf(bin)) ? energy_[bin] : 0;
    }
    return sum;
  }

  // In-place radix-2 FFT.
  static void Transform(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
      size_t bit = n >> 1;
      for (; j & bit; bit >>= 1) {
        j ^= bit;
      }
      j ^= bit;
      if (i < j) {
        std::swap(a[i], a[j]);
      }
    }
    for (size_t length = 2; length <= n; length <<= 1) {
      const double angle = -2 * std::numbers::pi / static_cast<double>(length);
      const std::complex<double> turn(std::cos(angle), std::sin(angle));
      for (size_t i = 0; i < n; i += length) {
        std::complex<double> w(1);
        for (size_t k = 0; k < length / 2; ++k) {
          const std::complex<double> u = a[i + k];
          const std::complex<double> v = a[i + k + length / 2] * w;
          a[i + k] = u + v;
          a[i + k + length / 2] = u - v;
          w *= turn;
        }
      }
    }
  }

  int sampleRate_;
  std::vector<double> energy_;
};

}  // namespace test_support

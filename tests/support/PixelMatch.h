#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace render_test {

/// How alike two equally long lists of pixel values are, from -1 to 1 (Pearson's
/// correlation): a drawn picture and the one expected match near 1 whatever the
/// brightness of the window; a flat list on either side matches nothing (0).
inline float Correlation(const std::vector<float>& a, const std::vector<float>& b) {
    const float n = static_cast<float>(a.size());
    float ma = 0, mb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= n;
    mb /= n;
    float sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0f;
}

}  // namespace render_test

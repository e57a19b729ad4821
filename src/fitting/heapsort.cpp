#include "fitting/heapsort.h"

namespace tolv {

void sort(std::span<float> ra) {
  const int n = static_cast<int>(ra.size());
  // One value is in order; the heap walk below needs two.
  if (n < 2) return;
  // 1-based heap indices as in the published routine; ra[k - 1] is ra(k).
  int l = n / 2 + 1;
  int ir = n;
  for (;;) {
    float rra;
    if (l > 1) {
      --l;
      rra = ra[l - 1];
    } else {
      rra = ra[ir - 1];
      ra[ir - 1] = ra[0];
      --ir;
      if (ir == 1) {
        ra[0] = rra;
        return;
      }
    }
    int i = l;
    int j = l + l;
    while (j <= ir) {
      if (j < ir && ra[j - 1] < ra[j]) ++j;
      if (rra < ra[j - 1]) {
        ra[i - 1] = ra[j - 1];
        i = j;
        j += j;
      } else {
        j = ir + 1;
      }
    }
    ra[i - 1] = rra;
  }
}

}  // namespace tolv

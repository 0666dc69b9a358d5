// Writes the designer's system-data file (data/sysdata.bin in the program folder).

#include "platform/firdesign/fir_designer.h"

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sysdata <output file>\n");
    return 2;
  }
  const std::vector<std::uint8_t> image = firdesign::SystemDataImage();
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(image.data(), 1, image.size(), f) != image.size() || std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}

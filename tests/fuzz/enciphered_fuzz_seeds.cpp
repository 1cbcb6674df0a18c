// enciphered_fuzz_seeds DIR: the golden plain recording, with the key kept and with the key asked for.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string golden = std::string(KRB_TESTS_DIR) + "/fixtures/golden/";
  std::ifstream in(golden + "plain.avi", std::ios::binary);
  const std::vector<char> plain(std::istreambuf_iterator<char>(in), {});
  if (plain.empty()) return 1;
  for (char first : {'\1', '\0'}) {
    std::ofstream out(std::string(argv[1]) + "/golden_" + std::to_string(int(first)), std::ios::binary);
    out.put(first);
    out.write(plain.data(), std::streamsize(plain.size()));
    // a "cryp" chunk behind the recording, with a hint
    std::vector<char> cryp(8 + 276, 0);
    cryp[0] = 'c', cryp[1] = 'r', cryp[2] = 'y', cryp[3] = 'p', cryp[4] = char(276 & 0xFF), cryp[5] = char(276 >> 8);
    cryp[8 + 16] = 1;
    cryp[8 + 20] = 'h';
    out.write(cryp.data(), std::streamsize(cryp.size()));
  }
  return 0;
}

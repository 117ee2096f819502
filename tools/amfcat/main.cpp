/*
 * Passes the arguments after the program name and the standard streams to run().
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/amfcat/Amfcat.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return amfcat::run(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}

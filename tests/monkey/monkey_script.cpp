// Writes one random play as a simulator script (see MonkeyScript.h):
//   monkey_script SCENE SEED INPUTS LEVELS_DIR [--along] > play.txt
//     --along: the inputs woven into the level's own play script
//   monkey_script --list            the scene names, one a line
// The script's last line is a comment with its simulated length:
// "# seconds 183.4" (the soak uses it to tell a hang from a long play).
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "MonkeyScript.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const monkey::Scene& s : monkey::scenes()) std::cout << s.name << (s.defaultSeed ? " default-seed" : "") << "\n";
        return 0;
    }
    const bool along = argc == 6 && std::string(argv[5]) == "--along";
    if (argc != 5 && !along) {
        std::cerr << "usage: monkey_script SCENE SEED INPUTS LEVELS_DIR [--along] | --list\n";
        return 2;
    }
    const monkey::Scene* scene = monkey::sceneNamed(argv[1]);
    if (!scene) {
        std::cerr << "monkey_script: no scene " << argv[1] << "\n";
        return 2;
    }
    const monkey::Play p = monkey::write(*scene, std::strtoull(argv[2], nullptr, 10), std::atoi(argv[3]), argv[4],
                                            {.along = along});
    std::cout << p.script << "# seconds " << monkey::Writer::num(p.seconds) << "\n";
    return 0;
}

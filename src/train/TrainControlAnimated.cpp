#include "train/TrainControlAnimated.h"

namespace rh {
void TrainControlAnimated::Accelerate() {
    power = Max_Torque * 0.18f;
}
} // namespace rh

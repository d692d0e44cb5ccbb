# Type stub of vexa._librosa, written by scripts/stubs from the module's signatures; do not edit.
import os
import math
import subprocess
import numpy as np
import soundfile as sf
from vexa.qvffmpeg import load_audio as load_audio
import scipy.signal as signal

def load(path, sr=None, mono=True): ...

// The matplotlib example scripts: the import block and fifteen examples.
#include "../core/vexa.h"

// This file's own names, apart from those of the files built with it.
namespace unit_examples {

namespace {

// Sets the time base in the generated script: 2000 samples at 44100 per second, so t runs from 0
// to 1999/44100, about 45 ms. It is a macro, not a constant, because the compiler joins only
// adjacent string literals into one text.
#define SIGNAL_HEAD "Fs=44100;\nN=2000;\ndt=1.0/Fs\nt=np.arange(N)*dt\n"
// The 128 points are an even count, so the grid from -14 to 14 steps over 0: the samples nearest
// it are about -0.11 and 0.11. That keeps r above zero and sin(r)/r defined; an odd count would
// put 0/0 at the centre. The literal is split inside "np.sin(r).T/r", and the two halves join
// without a gap.
#define SURFACE_HEAD                                                                                                   \
    "x=np.linspace(-14,14,128);\ny=x;\n[xSurf,ySurf]=np.meshgrid(x,y)\nr=np.sqrt(xSurf**2+ySurf**2)\nzSurf=np.sin(r)." \
    "T/r\n\n"
// The script text before this must already define t and x1 to x4. It ends with plt.show(), so it
// has to come last in an example.
#define GRID_2X2                                                                                        \
    "fig,ax=plt.subplots(nrows=2,ncols=2)\nax[0][0].plot(t,x1)\nax[0][0].grid()\nax[0][1].plot(t,x2)\n" \
    "ax[0][1].grid()\nax[1][0].plot(t,x3)\nax[1][0].grid()\nax[1][1].plot(t,x4)\nax[1][1].grid()\nplt.show()\n"
// f1 must be a quoted literal such as "200", since it is pasted between string pieces. The script
// keeps the first 1000 of 2000 FFT bins, 22.05 Hz apart (44100/2000), and 2/N scales a bin back to
// a sine's amplitude, so the 2000 Hz tone peaks near 0.5.
#define SPECTRUM_OF_TWO(f1)                                                         \
    SIGNAL_HEAD "x1=np.sin(2*np.pi*" f1                                             \
                "*t)\nx2=0.5*np.sin(2*np.pi*2000*t)\nf=np.arange(int(N/2))*Fs/N;\n" \
                "y2=np.abs(fft(x1+x2))\na2=2*y2[:int(N/2)]/N\n\n"

// The position in this array is the index the registrations below pass to example. Commas alone
// separate the scripts: a missing one would merge two neighbours and shift all later indices.
const char* const kExamples[] = {
    // mPlotCode
    SIGNAL_HEAD "x1=np.sin(2*np.pi*200*t)\n\nplt.plot(t,x1)\nplt.grid()\nplt.show()\n",
    // mStemCode
    SIGNAL_HEAD "x1=np.sin(2*np.pi*100*t)\n\nplt.stem(t,x1)\nplt.grid()\nplt.show()\n",
    // mSemilogXCode
    SIGNAL_HEAD "x1=np.sin(2*np.pi*100*t)\n\nplt.semilogx(t,x1)\nplt.grid()\nplt.show()\n",
    // mSemilogYCode
    SPECTRUM_OF_TWO("200") "plt.semilogy(f,a2)\nplt.grid()\nplt.show()\n",
    // mLoglogCode
    SPECTRUM_OF_TWO("100") "plt.loglog(f,a2)\nplt.grid()\nplt.show()\n",
    // mPlotBarCode
    "x=np.arange(16)\ny=[1,1,1,6,10,30,25,15,20,11,13,11,6,1,1,1]\n\nplt.bar(x,y)\nplt.grid()\nplt.show()\n",
    // mPlotPieCode
    "title=[\"A\",\"B\",\"C\",\"D\",\"E\",\"F\",\"G\",\"H\"]\ndata=[12 ,17 ,35 ,29 ,12 ,41 ,30 ,20]\n\n"
    "plt.pie(data,labels=title)\nplt.show()\n",
    // mPlotPolarCode
    "mAngle=np.arange(0,(2*np.pi),0.01)\nmRadius=4+4*np.cos(mAngle)\n\nplt.polar(mAngle,mRadius)\nplt.show()\n",
    // mPlot3DCode
    "z3d = np.arange(0, 10*np.pi, np.pi/50)\nx3d = np.sin(z3d)\ny3d = np.cos(z3d)\n\nfig = plt.figure()\n"
    "ax=plt.axes(projection=\"3d\")\nax.plot3D(x3d,y3d,z3d)\nplt.show()\n",
    // mPlotSurfCode
    SURFACE_HEAD
    "fig = plt.figure()\nax=plt.axes(projection=\"3d\")\n"
    "surf=ax.plot_surface(xSurf,ySurf,zSurf,cmap=cm.coolwarm)\nfig.colorbar(surf,shrink=0.7,aspect=16)\n"
    "plt.show()\n",
    // mPlotContourCode
    SURFACE_HEAD "fig = plt.figure()\ncp=plt.contourf(xSurf,ySurf,zSurf)\nfig.colorbar(cp)\nplt.show()\n",
    // mSubPlotlotCode
    SIGNAL_HEAD
    "x1=np.sin(2*np.pi*100*t)\nx2=np.sin(2*np.pi*200*t)\nx3=np.sin(2*np.pi*300*t)\n"
    "x4=np.sin(2*np.pi*400*t)\n\n" GRID_2X2,
    // mSignalCode
    SIGNAL_HEAD
    "x1=np.sin(2*np.pi*100*t)\nx2=signal.square(2*np.pi*200*t)\nx3=signal.sawtooth(2*np.pi*300*t,0.5)\n"
    "x4=np.random.randn(N)\n\n" GRID_2X2,
    // mSpectrumCode
    SIGNAL_HEAD
    "x1=np.sin(2*np.pi*200*t)\nx1=x1+0.33*np.sin(2*np.pi*600*t)\nx1=x1+0.2*np.sin(2*np.pi*1000*t)\n"
    "x1=x1+0.14*np.sin(2*np.pi*1400*t)\nf=np.arange(int(N/2))*Fs/N;\ny2=np.abs(fft(x1+x1))\n"
    "a2=2*y2[:int(N/2)]/N\n\nfig,ax=plt.subplots(nrows=2,ncols=1)\nax[0].plot(t,x1)\nax[0].grid()\n"
    "ax[1].loglog(f,a2)\nax[1].grid()\nplt.show()\n",
    // mWaveAddCode
    SIGNAL_HEAD
    "x=np.arange(N)*0\nfig,ax=plt.subplots(nrows=2,ncols=1)\nfor i in range(5):\n  k=1+2*i\n"
    "  y=np.sin(2*np.pi*k*100*t)/k\n  x=x+y\n  ax[0].plot(t,y);\n  ax[0].grid()\nax[1].plot(t,x);\n"
    "ax[1].grid()\nplt.show()\n",
};

// Binds np, signal, fft, plt and cm, which the example bodies use without importing them. The
// blank line at the end keeps the imports apart from the body that follows.
py::object mImportCode() {
    return py::str(
        "import numpy as np\nfrom scipy import signal\nfrom scipy.fftpack import fft,ifft\n"
        "import matplotlib.pyplot as plt\nfrom matplotlib import cm\n\n");
}

// The import block is looked up in the module at each call.
template <int I>
py::object example(vx::Call& c) {
    // The index is fixed at compile time, so each registered function is its own instantiation and
    // takes no argument from Python.
    return vx::add(c.g("mImportCode")(), py::str(kExamples[I]));
}

}  // namespace

// example finds the import block by this exact name, so renaming it here alone would break the
// example functions when they are called.
VX_DEFINE(vexaCodeGenerator, mImportCode) { m.def("mImportCode", mImportCode, {}); }
// Nothing ties a name to its script but the index, so it must be kept in step with kExamples by
// hand.
VX_DEFINE(vexaCodeGenerator, mPlotCode) { m.def("mPlotCode", example<0>, {}); }
VX_DEFINE(vexaCodeGenerator, mStemCode) { m.def("mStemCode", example<1>, {}); }
VX_DEFINE(vexaCodeGenerator, mSemilogXCode) { m.def("mSemilogXCode", example<2>, {}); }
VX_DEFINE(vexaCodeGenerator, mSemilogYCode) { m.def("mSemilogYCode", example<3>, {}); }
VX_DEFINE(vexaCodeGenerator, mLoglogCode) { m.def("mLoglogCode", example<4>, {}); }
VX_DEFINE(vexaCodeGenerator, mPlotBarCode) { m.def("mPlotBarCode", example<5>, {}); }
VX_DEFINE(vexaCodeGenerator, mPlotPieCode) { m.def("mPlotPieCode", example<6>, {}); }
VX_DEFINE(vexaCodeGenerator, mPlotPolarCode) { m.def("mPlotPolarCode", example<7>, {}); }
// z3d rises to 10*pi in steps of pi/50, which draws a helix of five turns with 100 points each.
VX_DEFINE(vexaCodeGenerator, mPlot3DCode) { m.def("mPlot3DCode", example<8>, {}); }
VX_DEFINE(vexaCodeGenerator, mPlotSurfCode) { m.def("mPlotSurfCode", example<9>, {}); }
VX_DEFINE(vexaCodeGenerator, mPlotContourCode) { m.def("mPlotContourCode", example<10>, {}); }
VX_DEFINE(vexaCodeGenerator, mSubPlotlotCode) { m.def("mSubPlotlotCode", example<11>, {}); }
VX_DEFINE(vexaCodeGenerator, mSignalCode) { m.def("mSignalCode", example<12>, {}); }
VX_DEFINE(vexaCodeGenerator, mSpectrumCode) { m.def("mSpectrumCode", example<13>, {}); }
// The script adds k = 1, 3, 5, 7 and 9, sines of 100 to 900 Hz with amplitude 1/k, so the sum
// approaches a square wave.
VX_DEFINE(vexaCodeGenerator, mWaveAddCode) { m.def("mWaveAddCode", example<14>, {}); }

}  // namespace unit_examples

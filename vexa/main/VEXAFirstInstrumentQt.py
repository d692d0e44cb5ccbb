#Your first instrument (Qt): the same instrument as VEXAFirstInstrument.py
#with the Qt controls. A noise generator feeds a band filter; the filtered
#signal goes to a waveform chart and to the spectrum block, whose amplitude
#spectrum goes to a second chart. The scale sets the upper band edge, the
#switch starts and stops the generator's timer.
import os
import sys
from PyQt5.QtWidgets import QApplication, QMainWindow, QWidget
from PyQt5.QtCore import QTimer
import vexa.vexaDSP as dsp
import vexa.vexaQTControlls as qv

class vexaMain(QMainWindow):
    def __init__(self):
        super().__init__()
        self.setWindowTitle("First instrument (Qt)")
        self.resize(860,620)
        self.win=QWidget()
        self.win.setStyleSheet("background-color : #ddeeee; ")
        self.setCentralWidget(self.win)

        #==Controls: two charts, a scale with its label, a run switch
        self.mPlot1=qv.QvPlotFast(self.win,10,10,600,290,0,0,0.05,-1,1)
        self.mPlot2=qv.QvPlotFast(self.win,10,310,600,290,4,0,10000,0,0.1)
        self.mLabel1=qv.QvLabel(self.win,630,20,210,30,'#ddeeee','#000000','Upper band edge (Hz)',11)
        self.mHScale1=qv.QvHScale(self.win,630,55,210,40,mlow=500,mhigh=10000,val=2000)
        self.mSwitch1=qv.QvSwitch(self.win,630,150,60,24)

        #==Blocks: generator (noise) -> filter -> spectrum
        self.mGenerator1=dsp.QvGenerator(3,44100,4096,0.6,100,0,250)
        self.mFilter1=dsp.QvFilter(0,44100,0,2000)
        self.mSpectrum1=dsp.QvSpectrum()

        #==Wiring: each output list calls the next input
        self.mGenerator1.addCallBack2DX(self.mFilter1.setValue2DX)
        self.mFilter1.addCallBack2DX(self.mPlot1.setValue2DX)
        self.mFilter1.addCallBack2DX(self.mSpectrum1.setValue2DX)
        self.mSpectrum1.addCallBack2DAmp(self.mPlot2.setValue2D)
        self.mHScale1.addCallBackSingle(lambda v: self.mFilter1.setBand(0,v))
        self.mSwitch1.addCallBackSingle(self.mGenerator1.setValueSingle)

        self.mGenerator1.genData()
        self.mSwitch1.state=True
        self.mGenerator1.setValueSingle(0)
        if os.environ.get('VEXA_DEMO_SECONDS'):
            QTimer.singleShot(int(float(os.environ['VEXA_DEMO_SECONDS'])*1000),self.demoEnd)

    def demoEnd(self):
        # With VEXA_DEMO_SECONDS set: save the window to VEXA_DEMO_SHOT, then close.
        shot=os.environ.get('VEXA_DEMO_SHOT')
        if shot:
            self.grab().save(shot)
        self.close()

    def closeEvent(self, event):
        if self.mGenerator1.st==1:
            self.mGenerator1.setValueSingle(0)
        event.accept()

    def resizeEvent(self, event):
        w,h=event.size().width(),event.size().height()
        if w<100 or h<100: return
        if hasattr(self,"mWidSize"):
            self.mWidSize.resize(w,h)
        else:
            self.mWidSize=qv.QvResize(w,h)
            for c in (self.mPlot1,self.mPlot2,self.mLabel1,self.mHScale1,self.mSwitch1):
                self.mWidSize.addQvWidget(c)

app=QApplication(sys.argv)
app.setStyle("Fusion")
win=vexaMain()
win.show()
sys.exit(app.exec())

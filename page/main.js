import './style.css';
import '../sim/main.js';

import './style.css';

document.querySelector('#app').textContent = 'Served from inside the binary.';
